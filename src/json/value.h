// Free-form JSON values as nlohmann::json trees (objects sorted by key, in
// byte order), read by our strict reader and written by our writer. Use these
// for command arguments and for values a record holds unchanged; never
// nlohmann::json::parse on outside input (it skips a byte-order mark, keeps the
// last repeated key without a word and has no depth limit).
//
// Numbers in a tree: a number written without fraction or exponent that fits
// 64 bits is an integer (unsigned when not negative), every other number a
// double. Written back, integers are decimal and doubles take the 64-bit float
// form of number_format.h.
//
// Typed reading from a tree (the command bridge's parsed arguments) follows the
// same rules as text, without positions:
//   JsonRead<std::string> name = read_json_value<std::string>(args["name"]);
//   // fails with "invalid type: integer `7`, expected a string"
//
// This header pulls in nlohmann/json.hpp; records that merely carry a value
// use BoxedJson (boxed_json.h) instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/codec.h"
#include "json/read_error.h"
#include "json/reader.h"
#include "json/writer.h"

namespace tamber {

enum class RepeatedKeys : std::uint8_t {
  LastWins,  // a repeated name in an object keeps its last value
  Refuse,    // "duplicate field `{name}`"
};

/// Reads one JSON document into a tree under the strict rules of reader.h.
JsonRead<nlohmann::json> parse_json_value(std::string_view text, RepeatedKeys repeated = RepeatedKeys::LastWins);

/// Writes a tree: object members in ascending byte order of their names.
void write_json_value(JsonWriter& writer, const nlohmann::json& value);
/// A tree as one JSON document.
std::string json_value_text(const nlohmann::json& value, JsonStyle style = JsonStyle::Compact);

/// Equality that also tells number kinds apart (600 and 600.0 differ, as they
/// are written differently); nlohmann's own == does not.
bool json_values_identical(const nlohmann::json& a, const nlohmann::json& b);

/// How a reading fault names a value ({found}): "null", "boolean `true`",
/// "integer `7`", "floating point `1.5`", `string "x"`, "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);
/// "invalid type: {found}, expected {expected}", e.g. expected "a string".
std::string json_invalid_type(const nlohmann::json& value, std::string_view expected);

namespace json_detail {
std::optional<JsonReadError> read_value_into(const nlohmann::json& value, ReadInto read, void* out);
}  // namespace json_detail

/// Reads one T (any type with a JsonCodec) from an already-parsed value; the
/// fault has line and column 0.
template <class T>
JsonRead<T> read_json_value(const nlohmann::json& value) {
  T out{};
  auto error = json_detail::read_value_into(
      value, [](JsonSource& source, void* target) { return JsonCodec<T>::read(source, *static_cast<T*>(target)); },
      &out);
  if (error) return std::unexpected(std::move(*error));
  return out;
}

}  // namespace tamber
