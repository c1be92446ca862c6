// libFuzzer target for the catalogue's text search, the one place where the
// page's free text meets the packs' own: any bytes as the search and as a
// pack's fields must give words without white space and valid UTF-8
// lower-cased texts, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalog_search.h"
#include "core/unicode_case.h"
#include "core/utf.h"
#include "core/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the search; the rest stands for every searched field.
  const std::size_t line_end = input.find('\n');
  const std::string_view search = input.substr(0, line_end);
  const std::string_view field = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  const std::vector<std::string> words = tamber::search_words(search);
  for (const std::string& word : words) {
    if (word.empty() || !tamber::is_valid_utf8(word)) std::abort();
    for (std::size_t i = 0; i < word.size();) {
      const auto decoded = tamber::decode_utf8_at(word, i);
      if (tamber::is_unicode_white_space(decoded.code_point)) std::abort();
      i += decoded.length;
    }
  }
  const std::string lowered = tamber::unicode_lowercase(field);
  if (!tamber::is_valid_utf8(lowered)) std::abort();
  const std::vector<std::string> list{std::string(field), std::string(search)};
  const std::string text = tamber::pack_search_text(field, search, field, list, list);
  (void)tamber::search_text_matches(text, words);
  return 0;
}
