// The catalogue's text search: the words a query asks for and the one text per
// pack in which every word must occur. Matching is by plain substring after
// full Unicode lower-casing on both sides: no word boundaries, no stemming.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

/// The query's words: the text trimmed of Unicode white space, lower-cased and
/// split at every run of white space. No words (no text, or only white space)
/// means no text condition.
std::vector<std::string> search_words(std::optional<std::string_view> search);

/// What a pack is searched by: its name, description, creator name, tags and
/// category ids, lower-cased and separated by single spaces. Version, id,
/// tagline and creator id take no part.
std::string pack_search_text(std::string_view name, std::string_view description, std::string_view creator_name,
                             std::span<const std::string> tags, std::span<const std::string> categories);

/// True when every word occurs in the search text; true for no words.
bool search_text_matches(std::string_view search_text, std::span<const std::string> words);

/// The search texts of every pack of a catalogue laid end to end, each ended by
/// a line break. No word holds white space, so no word is found across two
/// texts; and a word is sought through one stretch of memory in one sweep,
/// rather than through thousands of texts scattered over the catalogue's.
class SearchTexts {
 public:
  void reserve(std::size_t texts, std::size_t bytes);
  void append(std::string_view search_text);
  std::size_t size() const { return starts_.size(); }

  /// For each text in order, whether it holds every word (1) or not (0); all
  /// hold no words.
  std::vector<char> matching(std::span<const std::string> words) const;

 private:
  std::string texts_;
  std::vector<std::size_t> starts_;  // of each text in texts_
};

}  // namespace tamber
