/*
 * Checks the text side of searching: a query is split into lower-cased words, a pack's fields are
 * joined into one lower-cased text, and the text matches when it contains every word. SearchTexts
 * does the same for many texts appended in turn, and its answers are held equal to searching each
 * text alone.
 */
#include "catalogue/catalog_search.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Words = std::vector<std::string>;

// The literals below are split after some escapes because a hex escape takes in all hex digits
// that follow, so an "A" or "B" written straight after one would become part of it. The last case
// shows that lower-casing reaches beyond ASCII.
TEST(SearchWords, TrimsLowerCasesAndSplitsAtWhiteSpaceRuns) {
  EXPECT_EQ(search_words("  neon \t  GRID  "), (Words{"neon", "grid"}));
  // U+3000 (ideographic space) and U+00A0 are Unicode white space too.
  EXPECT_EQ(search_words("\xE3\x80\x80" "A\xC2\xA0" "B\xE3\x80\x80"), (Words{"a", "b"}));
  EXPECT_EQ(search_words("\xC3\x89T\xC3\x89"), (Words{"\xC3\xA9t\xC3\xA9"}));
}

// The last text ends in U+2003, an em space, which must be trimmed like the ASCII ones.
TEST(SearchWords, EmptyOrWhiteSpaceOnlyIsNoCondition) {
  EXPECT_TRUE(search_words(std::nullopt).empty());
  EXPECT_TRUE(search_words("").empty());
  EXPECT_TRUE(search_words(" \t\n\xE2\x80\x83").empty());
}

// Fixes the order of the fields and the single space between them; tags and categories are
// lower-cased too, so "sciFi" is found as "scifi".
TEST(PackSearchText, JoinsTheSearchedFieldsLowerCased) {
  const Words tags{"Space", "dark"};
  const Words categories{"sciFi", "minimal"};
  EXPECT_EQ(pack_search_text("Orbital Night", "Deep SPACE.", "Northlight Studio", tags, categories),
            "orbital night deep space. northlight studio space dark scifi minimal");
}

TEST(SearchTextMatches, EveryWordMustOccurAnywhere) {
  const std::string text = pack_search_text("Ember Grid", "Gridlines of neon", "Forge", Words{"warm"}, Words{"sciFi"});
  struct Case {
    const char* name;
    std::string_view search;
    bool matches;
  };
  constexpr Case kCases[] = {
      {"both words in either order", "  GRID   neon ", true},
      {"inside a longer word", "gridline", true},
      {"creator name", "forge", true},
      {"tag", "warm", true},
      {"category id lower-cased", "scifi", true},
      {"the hyphenated form is not the id", "sci-fi", false},
      {"one missing word rejects", "neon pastel", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(search_text_matches(text, search_words(c.search)), c.matches);
  }
  // No words means no condition, so the text matches.
  EXPECT_TRUE(search_text_matches(text, Words{}));
}

// The texts laid end to end answer as each text searched on its own, and no
// word is found across the end of one text and the start of the next.
TEST(SearchTexts, FindEveryWordInEachTextAsThatTextAlone) {
  // The fourth text has a line break inside it, and "light", which follows the break, must still
  // be credited to that text.
  const std::string texts[] = {
      pack_search_text("Ember Grid", "Gridlines of neon", "Forge", Words{"warm"}, Words{"sciFi"}),
      pack_search_text("Neon", "grid grid grid", "Forge", Words{}, Words{}),
      pack_search_text("Calm", "", "Tide", Words{"neon"}, Words{"minimal"}),
      pack_search_text("Pastel", "Soft\nlight", "Tide", Words{}, Words{"cozy"}),
  };
  SearchTexts laid;
  for (const std::string& text : texts) laid.append(text);
  const struct {
    const char* search;
    // One entry per text in the order appended, 1 for a match and 0 otherwise.
    std::vector<char> matches;
  } kCases[] = {
      {"", {1, 1, 1, 1}},
      {"neon", {1, 1, 1, 0}},
      {"GRID neon", {1, 1, 0, 0}},
      {"neon grid", {1, 1, 0, 0}},
      {"gridline", {1, 0, 0, 0}},
      {"tide", {0, 0, 1, 1}},
      {"cozy", {0, 0, 0, 1}},
      {"light", {0, 0, 0, 1}},
      // The end of one text and the start of the next.
      {"scifineon", {0, 0, 0, 0}},
      {"gridcalm", {0, 0, 0, 0}},
      {"minimalpastel", {0, 0, 0, 0}},
      {"pastel neon", {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.search);
    const Words words = search_words(c.search);
    EXPECT_EQ(laid.matching(words), c.matches);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      // Checks the table against the single-text search as well, so both ways of searching must
      // give the same answer.
      EXPECT_EQ(c.matches[i] == 1, search_text_matches(texts[i], words)) << i;
    }
  }
}

}  // namespace
}  // namespace tamber
