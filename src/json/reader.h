// The strict JSON text reader: reads exactly one JSON value (RFC 8259, with
// nothing but white space around it) straight into a typed value through its
// JsonCodec, in one pass and without building a tree. It takes both UTF-8 text
// and the raw bytes of a file: every text is checked as strict UTF-8 and no
// byte-order mark is skipped (one fails with "expected value" at line 1
// column 1). Arrays and objects nest at most 127 levels. Keys are compared
// exactly; a record refuses a repeated key of its own and skips (but checks)
// unknown ones. The first fault ends reading, reported as a JsonReadError with
// its fixed description, line and column.
//
//   JsonRead<PackAuthor> author = read_json_text<PackAuthor>(text);
//   if (!author) log(author.error().full_text());
//
// Free-form values: parse_json_value() in value.h.
#pragma once

#include <optional>
#include <string_view>

#include "json/codec.h"
#include "json/read_error.h"

namespace tamber {

namespace json_detail {
using ReadInto = bool (*)(JsonSource& source, void* out);
/// Runs `read` over a text source and requires the end of input after it.
std::optional<JsonReadError> read_text_into(std::string_view text, ReadInto read, void* out);
}  // namespace json_detail

/// Reads one T (any type with a JsonCodec) from JSON text or file bytes.
template <class T>
JsonRead<T> read_json_text(std::string_view text) {
  T value{};
  auto error = json_detail::read_text_into(
      text, [](JsonSource& source, void* out) { return JsonCodec<T>::read(source, *static_cast<T*>(out)); }, &value);
  if (error) return std::unexpected(std::move(*error));
  return value;
}

}  // namespace tamber
