// The strict pull reader over JSON text (private to src/json; use reader.h and
// value.h). It validates UTF-8, escapes, numbers and nesting as it goes, keeps
// the byte offset of each fault and turns it into line and column only when a
// fault is reported.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/source.h"

namespace tamber::json_detail {

enum class TreeKeys : std::uint8_t { LastWins, RefuseRepeated };

class TextSource final : public JsonSource {
 public:
  explicit TextSource(std::string_view text, TreeKeys tree_keys = TreeKeys::LastWins)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), tree_keys_(tree_keys) {}

  bool peek(JsonKind& kind) override;
  bool fail_invalid_type(std::string_view expected) override;
  bool fail(std::string description, FaultPlace place) override;
  bool read_null() override;
  bool read_bool(bool& out, std::string_view expected) override;
  bool read_string(std::string& out, std::string_view expected) override;
  bool read_number(JsonNumber& out, std::string_view expected) override;
  bool read_word(std::span<const std::string_view> words, std::size_t& index) override;
  bool begin_array(std::string_view expected) override;
  bool next_element(bool& present) override;
  bool end_fixed_array() override;
  bool begin_object(std::string_view expected) override;
  bool next_key(std::string_view& key, bool& present) override;
  bool enter_member_value() override;
  bool skip_value() override;
  bool read_tree(nlohmann::json& out) override;

  /// After the one top-level value only white space may follow.
  bool finish();
  /// The first fault, with its line and column.
  JsonReadError error() const;

 private:
  enum class NumberUse : std::uint8_t { Value, Skip };

  bool fail_at(std::string_view description, const char* where);
  std::size_t offset(const char* where) const { return static_cast<std::size_t>(where - begin_); }
  void skip_white_space();
  bool parse_literal(std::string_view word);
  bool parse_number(JsonNumber& out, NumberUse use);
  bool parse_string(std::string_view& out);
  bool parse_escape(std::string& buffer);
  bool parse_hex4(std::uint32_t& out);
  bool validate_utf8_sequence();
  bool open_container();
  // What differs between a list and an object when stepping to the next item.
  struct ContainerTexts {
    char close;
    std::string_view eof;
    std::string_view no_separator;
  };
  /// Steps past the separator before the next item of the open container;
  /// `present` is false when its close was read instead.
  bool step_to_next_item(const ContainerTexts& texts, bool& present);
  bool describe_next(std::string& found);

  const char* begin_;
  const char* p_;
  const char* end_;
  TreeKeys tree_keys_;
  std::size_t depth_ = 0;
  std::bitset<kJsonMaxDepth + 2> first_;  // per open level: no element or member read yet
  const char* value_start_ = nullptr;
  const char* record_end_ = nullptr;
  std::string scratch_;  // a text whose escapes had to be resolved
  bool failed_ = false;
  std::string fault_;
  std::size_t fault_offset_ = 0;
};

}  // namespace tamber::json_detail
