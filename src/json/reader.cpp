/*
 * Runs a type-erased read over JSON text and answers with a fault when that read or the
 * end-of-input check fails.
 */
#include "json/reader.h"

#include "json/detail/text_source.h"

namespace tamber::json_detail {

std::optional<JsonReadError> read_text_into(std::string_view text, ReadInto read, void* out) {
  TextSource source(text);
  if (read(source, out) && source.finish()) return std::nullopt;
  return source.error();
}

}  // namespace tamber::json_detail
