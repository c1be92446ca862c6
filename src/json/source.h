// JsonSource: what the typed readers (codec.h, record.h) pull JSON values
// from. Two sources implement it under one set of reading rules: the strict
// text reader (reader.h), which reads UTF-8 text or raw file bytes in one pass
// with positions, and the walker of an already-parsed nlohmann tree (value.h),
// which has no positions. They differ only where the rules say: how a word of
// the wrong form and an over-long record array are reported.
//
// Every operation answers false once a fault has been recorded, and the first
// fault is the one kept; a reader simply stops at the first false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tamber {

/// The deepest nesting of arrays and objects a document may have; the
/// outermost value is level one and opening level 128 is refused.
inline constexpr std::size_t kJsonMaxDepth = 127;

enum class JsonKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

struct JsonNumber {
  enum class Kind : std::uint8_t {
    Unsigned,    // written without fraction or exponent, 0 ..= 2^64-1 (also "-0")
    Signed,      // written without fraction or exponent, -2^63 ..= -1
    Float,       // written with a fraction or an exponent
    BigInteger,  // written without fraction or exponent but outside 64 bits
  };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;           // the value as a 64-bit float, for every kind
  std::string_view text;  // as written (text source only; valid until the next read)
};

/// Where a data fault found by a reader is placed.
enum class FaultPlace : std::uint8_t {
  Value,      // at the value (or key) read last
  RecordEnd,  // at the closing bracket of the record read last
};

class JsonSource {
 public:
  virtual ~JsonSource() = default;

  /// The kind of the next value, not consumed.
  virtual bool peek(JsonKind& kind) = 0;
  /// Records "invalid type: {found}, expected {expected}" for the next value.
  virtual bool fail_invalid_type(std::string_view expected) = 0;
  /// Records `description` at `place`; answers false.
  virtual bool fail(std::string description, FaultPlace place) = 0;

  virtual bool read_null() = 0;
  virtual bool read_bool(bool& out, std::string_view expected) = 0;
  virtual bool read_string(std::string& out, std::string_view expected) = 0;
  virtual bool read_number(JsonNumber& out, std::string_view expected) = 0;
  /// One word of `words` (a string, or an object whose one member is the word
  /// and null); `index` is its position in the list.
  virtual bool read_word(std::span<const std::string_view> words, std::size_t& index) = 0;

  /// Opens an array (invalid type otherwise); counts towards the depth limit.
  virtual bool begin_array(std::string_view expected) = 0;
  /// Moves to the next element; `present` is false once the array has closed.
  virtual bool next_element(bool& present) = 0;
  /// Closes an array of which a record took all the elements it has fields for.
  virtual bool end_fixed_array() = 0;

  /// Opens an object (invalid type otherwise); counts towards the depth limit.
  virtual bool begin_object(std::string_view expected) = 0;
  /// The next member's key (valid until the next call); `present` is false once
  /// the object has closed. The member's value follows enter_member_value().
  virtual bool next_key(std::string_view& key, bool& present) = 0;
  virtual bool enter_member_value() = 0;

  /// Passes over the next value, still checking it (and its depth) in text.
  virtual bool skip_value() = 0;
  /// Any JSON value as a tree; objects keep the last of a repeated name.
  virtual bool read_tree(nlohmann::json& out) = 0;
};

}  // namespace tamber
