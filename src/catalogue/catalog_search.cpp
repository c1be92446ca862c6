#include "catalogue/catalog_search.h"

#include <algorithm>

#include "core/unicode_case.h"
#include "core/utf8_text.h"

namespace tamber {
namespace {

std::string joined(std::span<const std::string> texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.push_back(' ');
    out.append(texts[i]);
  }
  return out;
}

}  // namespace

std::vector<std::string> search_words(std::optional<std::string_view> search) {
  std::vector<std::string> words;
  if (!search) return words;
  const std::string lowered = unicode_lowercase(trim_white_space(*search));
  std::size_t word_start = 0;
  std::size_t offset = 0;
  while (offset < lowered.size()) {
    const DecodedCodePoint decoded = decode_utf8_at(lowered, offset);
    if (decoded.valid && is_unicode_white_space(decoded.code_point)) {
      if (offset > word_start) words.emplace_back(lowered.substr(word_start, offset - word_start));
      word_start = offset + decoded.length;
    }
    offset += decoded.length;
  }
  if (lowered.size() > word_start) words.emplace_back(lowered.substr(word_start));
  return words;
}

std::string pack_search_text(std::string_view name, std::string_view description, std::string_view creator_name,
                             std::span<const std::string> tags, std::span<const std::string> categories) {
  std::string text = unicode_lowercase(name);
  text.push_back(' ');
  text.append(unicode_lowercase(description));
  text.push_back(' ');
  text.append(unicode_lowercase(creator_name));
  text.push_back(' ');
  text.append(unicode_lowercase(joined(tags)));
  text.push_back(' ');
  text.append(unicode_lowercase(joined(categories)));
  return text;
}

bool search_text_matches(std::string_view search_text, std::span<const std::string> words) {
  // Both sides are valid UTF-8, where a byte substring is a code-point substring.
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return search_text.find(word) != std::string_view::npos; });
}

}  // namespace tamber
