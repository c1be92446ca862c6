/*
 * Checks how packs are ranked: the trending score, the reading of sort key names, and the orders
 * built from them. stable_order returns positions into the facts rather than moving anything, and
 * apply_order then rearranges a list by such positions. Packs that tie keep the order in which
 * they arrived, so the expected positions pin down both the ranking and the ties. The two key
 * types, CatalogSortKey and SectionSortKey, are checked side by side where they agree and where
 * they differ.
 */
#include "catalogue/sort_keys.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Order = std::vector<std::size_t>;

TEST(TrendingScore, FollowsTheFormulaInSinglePrecision) {
  // The score is sqrt(downloads) * (rating / 5 + 0.5), plus 40 if featured and 20 if a staff pick.
  // Here that is 10 * 1.5 = 15; the next lines give 100 * 1.0 = 100, then 20 * 1.5 + 40 + 20 = 90,
  // and 0 + 40 = 40.
  EXPECT_EQ(trending_score(100, 5.0f, false, false), 15.0f);
  EXPECT_EQ(trending_score(10000, 2.5f, false, false), 100.0f);
  EXPECT_EQ(trending_score(400, 5.0f, true, true), 90.0f);
  EXPECT_EQ(trending_score(0, 0.0f, true, false), 40.0f);
  // Downloads count even for a pack rated 0.
  EXPECT_EQ(trending_score(2500, 0.0f, false, false), 25.0f);
  // 48210 downloads rated 4.8, featured staff pick: computed as the steps say.
  const float root = std::sqrt(static_cast<float>(48210u));
  const float factor = 4.8f / 5.0f + 0.5f;
  // The comparison is exact, so the expected value has to take the same float steps in the same
  // order. Working in double or regrouping the terms could change the last bit.
  EXPECT_EQ(trending_score(48210, 4.8f, true, true), root * factor + 40.0f + 20.0f);
}

TEST(CatalogSortKey, NamesMatchExactlyAndEverythingElseIsTrending) {
  EXPECT_EQ(catalog_sort_key_from_text("newest"), CatalogSortKey::Newest);
  EXPECT_EQ(catalog_sort_key_from_text("mostDownloaded"), CatalogSortKey::MostDownloaded);
  EXPECT_EQ(catalog_sort_key_from_text("highestRated"), CatalogSortKey::HighestRated);
  EXPECT_EQ(catalog_sort_key_from_text("name"), CatalogSortKey::Name);
  EXPECT_EQ(catalog_sort_key_from_text("trending"), CatalogSortKey::Trending);
  // Case matters, so "Name" is not "name". Unknown, empty and absent texts all fall back to
  // Trending instead of failing.
  EXPECT_EQ(catalog_sort_key_from_text("Name"), CatalogSortKey::Trending);
  EXPECT_EQ(catalog_sort_key_from_text(""), CatalogSortKey::Trending);
  EXPECT_EQ(catalog_sort_key_from_text(std::nullopt), CatalogSortKey::Trending);
}

TEST(StableOrder, TrendingPutsHigherScoresFirstAndKeepsTies) {
  const std::vector<SortFacts> facts{
      {.download_count = 100, .rating_average = 5.0f},                     // 15
      {.download_count = 0, .featured = true},                             // 40
      {.download_count = 10000, .rating_average = 2.5f},                   // 100
      {.download_count = 100, .rating_average = 5.0f},                     // 15, loaded later
  };
  // The scores are 15, 40, 100 and 15. Positions 0 and 3 tie, and 0 stays ahead because it came
  // first.
  EXPECT_EQ(stable_order(facts, CatalogSortKey::Trending), (Order{2, 1, 0, 3}));
}

TEST(StableOrder, NonFiniteScoresSortLastWithoutBreakingTheOrder) {
  // NaN compares false with everything, so a plain "greater than" on such scores is not a valid
  // ordering, and a standard sort given one has undefined behaviour.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<SortFacts> facts;
  // Many packs so that the sort takes its general path; NaN scores (an
  // infinite rating with no downloads gives 0 × ∞) are spread among them.
  for (std::uint32_t i = 0; i < 40; ++i) {
    SortFacts f{.download_count = i * 7 % 13, .rating_average = 3.0f};
    // Every fifth pack is replaced, which makes eight NaN scores in 40. Multiples of 10 get a NaN
    // rating, the others an infinite one with zero downloads.
    if (i % 5 == 0) f = SortFacts{.download_count = 0, .rating_average = (i % 10 == 0) ? nan : inf};
    facts.push_back(f);
  }
  const Order order = stable_order(facts, CatalogSortKey::Trending);
  // Must be an ASSERT, because the last check steps back eight places from the end.
  ASSERT_EQ(order.size(), facts.size());
  // Every NaN score is at the end, in arrival order; the rest descend.
  std::vector<float> scores;
  for (std::size_t position : order) {
    const SortFacts& f = facts[position];
    scores.push_back(trending_score(f.download_count, f.rating_average, f.featured, f.staff_pick));
  }
  const auto first_nan = std::find_if(scores.begin(), scores.end(), [](float s) { return std::isnan(s); });
  EXPECT_EQ(std::count_if(first_nan, scores.end(), [](float s) { return std::isnan(s); }), 8);
  EXPECT_TRUE(std::is_sorted(scores.begin(), first_nan, std::greater<float>()));
  // This pins the tail down to exactly the eight replaced packs, in rising position. Together with
  // the descending check before it, the whole order is covered.
  EXPECT_EQ(std::vector<std::size_t>(order.end() - 8, order.end()), (Order{0, 5, 10, 15, 20, 25, 30, 35}));
}

TEST(StableOrder, NonNumberRatingsSortLastUnderTheRatingOrders) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<SortFacts> facts{
      {.rating_average = nan, .rating_count = 9},
      {.rating_average = 4.0f, .rating_count = 1},
      {.rating_average = nan, .rating_count = 1},
      {.rating_average = 4.5f, .rating_count = 1},
  };
  // The numbers come first, 4.5 before 4.0. The two NaN packs follow as 0 and 2, despite the first
  // one's higher rating count.
  EXPECT_EQ(stable_order(facts, CatalogSortKey::HighestRated), (Order{3, 1, 0, 2}));
  EXPECT_EQ(stable_order(facts, SectionSortKey::Rating), (Order{3, 1, 0, 2}));
}

TEST(StableOrder, HighestRatedBreaksTiesByCountButRatingDoesNot) {
  const std::vector<SortFacts> facts{
      {.rating_average = 4.8f, .rating_count = 842},
      {.rating_average = 4.8f, .rating_count = 1284},
      {.rating_average = 4.9f, .rating_count = 3},
  };
  // The two packs rated 4.8 swap under HighestRated, as 1284 ratings beat 842, but keep their
  // arrival order under Rating. The 4.9 leads in both with only three ratings, so the count never
  // outweighs the average.
  EXPECT_EQ(stable_order(facts, CatalogSortKey::HighestRated), (Order{2, 1, 0}));
  EXPECT_EQ(stable_order(facts, SectionSortKey::Rating), (Order{2, 0, 1}));
}

TEST(StableOrder, NewestComparesTimestampTexts) {
  const std::vector<SortFacts> facts{
      {.published_at = "2025-11-04T10:00:00.000Z"},
      {.published_at = "2026-01-28T10:00:00.000Z"},
      {.published_at = ""},
      {.published_at = "2026-01-28T10:00:00.000Z"},
  };
  // Timestamps of this fixed-width form sort as text just as they do in time, so no parsing is
  // needed. An empty text is smaller than any other and ends up last in a descending order.
  EXPECT_EQ(stable_order(facts, CatalogSortKey::Newest), (Order{1, 3, 0, 2}));
  EXPECT_EQ(stable_order(facts, SectionSortKey::Newest), (Order{1, 3, 0, 2}));
}

TEST(StableOrder, DownloadsDescendAndTiesKeepArrival) {
  const std::vector<SortFacts> facts{{.download_count = 5}, {.download_count = 9}, {.download_count = 5}};
  // The pack with 9 downloads leads, and the two with 5 stay as 0 and then 2.
  EXPECT_EQ(stable_order(facts, CatalogSortKey::MostDownloaded), (Order{1, 0, 2}));
  EXPECT_EQ(stable_order(facts, SectionSortKey::Downloads), (Order{1, 0, 2}));
}

TEST(StableOrder, NameIgnoresCaseAndPutsAccentedLettersAfterZ) {
  const std::vector<SortFacts> facts{
      {.name = "\xC3\x89toile"},  // Étoile
      {.name = "zephyr"},
      {.name = "Mono"},
      {.name = "alpha"},
      {.name = "mono"},
  };
  // "Mono" and "mono" count as equal, so 2 stays before 4. The accented letter lies above 'z' both
  // as UTF-8 bytes and as a code point, which puts it after "zephyr".
  EXPECT_EQ(stable_order(facts, CatalogSortKey::Name), (Order{3, 2, 4, 1, 0}));
}

TEST(StableOrder, ShortListsStayAsTheyAre) {
  EXPECT_EQ(stable_order(std::vector<SortFacts>{}, CatalogSortKey::Name), Order{});
  // Order{0} is a list with the single position 0, not an empty list.
  EXPECT_EQ(stable_order(std::vector<SortFacts>{{.download_count = 1}}, SectionSortKey::Rating), Order{0});
}

TEST(ApplyOrder, MovesItemsIntoTheGivenPositions) {
  std::vector<std::string> items{"a", "b", "c"};
  // Each entry names the place an item comes from: slot 0 takes items[2], slot 1 items[0], slot 2
  // items[1]. Read the other way round, the result would be b, c, a.
  apply_order(items, {2, 0, 1});
  EXPECT_EQ(items, (std::vector<std::string>{"c", "a", "b"}));
}

}  // namespace
}  // namespace tamber
