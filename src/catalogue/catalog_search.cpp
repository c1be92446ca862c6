/*
 * Searches by lower-casing both the packs' texts and the query, then looking for every word as a
 * substring, in any order. search_text_matches tests one text, while SearchTexts keeps many in one
 * buffer and tests them together; the two must agree on what matches.
 */
#include "catalogue/catalog_search.h"

#include <algorithm>
#include <functional>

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

// An absent or blank search gives no words, which both matching functions treat as a match for
// every text.
std::vector<std::string> search_words(std::optional<std::string_view> search) {
  std::vector<std::string> words;
  if (!search) return words;
  const std::string lowered = unicode_lowercase(trim_white_space(*search));
  std::size_t word_start = 0;
  std::size_t offset = 0;
  while (offset < lowered.size()) {
    const DecodedCodePoint decoded = decode_utf8_at(lowered, offset);
    if (decoded.valid && is_unicode_white_space(decoded.code_point)) {
      // The test drops empty words between adjacent spaces. In "neon  city" the first space ends
      // "neon" and moves word_start to 5; the second is at offset 5, so nothing is added.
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
  // The space keeps a word from matching across two fields: a name ending in "sun" before a
  // description starting with "set" is not found by "sunset".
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

void SearchTexts::reserve(std::size_t texts, std::size_t bytes) {
  starts_.reserve(texts);
  texts_.reserve(bytes + texts);
}

void SearchTexts::append(std::string_view search_text) {
  starts_.push_back(texts_.size());
  texts_.append(search_text);
  // Words from search_words hold no white space, so this newline stops a hit from spanning two
  // texts. It also makes starts_ strictly ascending, even for empty texts, as the binary search in
  // matching needs.
  texts_.push_back('\n');
}

std::vector<char> SearchTexts::matching(std::span<const std::string> words) const {
  // How many of the words, in order, each text has held so far: a text counts
  // for a word only when it held every word before it.
  std::vector<std::size_t> held(size(), 0);
  for (std::size_t word = 0; word < words.size(); ++word) {
    const std::string& sought = words[word];
    const std::boyer_moore_horspool_searcher searcher(sought.begin(), sought.end());
    auto from = texts_.begin();
    while (from != texts_.end()) {
      const auto found = std::search(from, texts_.end(), searcher);
      if (found == texts_.end()) break;
      // The text the word was found in, then on to the one after it.
      const auto offset = static_cast<std::size_t>(found - texts_.begin());
      // Finds the first text starting after the hit; the one before it holds the hit. With starts
      // 0, 10 and 25, a hit at 12 gives 25, so the text is number 1.
      const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
      const auto text = static_cast<std::size_t>(next - starts_.begin()) - 1;
      // A text that missed an earlier word stays behind: one holding only the second word still
      // has 0, not 1, and is never raised.
      if (held[text] == word) held[text] = word + 1;
      // One hit per text is enough, so the search skips the rest of this text.
      from = next == starts_.end() ? texts_.end() : texts_.begin() + static_cast<std::ptrdiff_t>(*next);
    }
  }
  std::vector<char> matches(size());
  for (std::size_t text = 0; text < size(); ++text) matches[text] = held[text] == words.size() ? 1 : 0;
  return matches;
}

}  // namespace tamber
