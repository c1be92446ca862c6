/*
 * Pins how discover_feed_of turns a catalogue into the feed: one optional featured pack, four
 * fixed sections, then sections for categories in use. Each test builds records in memory, runs
 * the function and compares pack ids, since the order within a section is the main thing under
 * test. The first test compares the serialised JSON instead, which fixes key order, titles and
 * subtitles as well.
 */
#include "catalogue/discover_feed.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace tamber {
namespace {

using testing::component_of;
using testing::pack_record;
using testing::catalogue_of;
using testing::ids_of;
using Ids = std::vector<std::string>;

PackRecord pack(std::string id, std::uint32_t downloads, float rating = 0.0f) {
  PackRecord record = pack_record(std::move(id));
  record.listing.download_count = downloads;
  record.listing.rating_average = rating;
  return record;
}

// The pointer leads into feed, so feed must outlive it; the tests therefore keep the feed in a
// named variable. Null means that no section has this id, and callers dereference the result
// unchecked.
const DiscoverSection* section(const DiscoverFeed& feed, std::string_view id) {
  for (const auto& s : feed.sections) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

Ids section_ids(const DiscoverFeed& feed) {
  Ids ids;
  for (const auto& s : feed.sections) ids.push_back(s.id);
  return ids;
}

TEST(DiscoverFeed, EmptyCatalogueHasTheFourFixedSectionsEmpty) {
  const DiscoverFeed feed = discover_feed_of(catalogue_of({}));
  EXPECT_EQ(write_json_text(feed),
            R"({"featured":null,"sections":[)"
            R"({"id":"trending","title":"Trending packs","subtitle":"What people are applying this week","packs":[]},)"
            R"({"id":"interactive","title":"Interactive packs","subtitle":"Widgets and overlays you can actually use",)"
            R"("packs":[]},)"
            R"({"id":"new","title":"New releases","subtitle":"Recently published","packs":[]},)"
            R"({"id":"staff","title":"Staff picks","subtitle":"Hand-checked for coherence and restraint","packs":[]}],)"
            R"("totalPacks":0})");
}

// The pack with a million downloads is not marked as featured, so it cannot win. Among the marked
// ones "big" and "tie" have equal figures, and the one earlier in the catalogue is chosen.
TEST(DiscoverFeed, FeaturedIsTheTrendingLeaderAmongFeaturedPacks) {
  PackRecord plain = pack("plain", 1000000);
  PackRecord small = pack("small", 1);
  small.listing.featured = true;
  PackRecord big = pack("big", 400, 5.0f);
  big.listing.featured = true;
  PackRecord tie = pack("tie", 400, 5.0f);
  tie.listing.featured = true;
  const DiscoverFeed feed = discover_feed_of(catalogue_of({plain, small, big, tie}));
  ASSERT_TRUE(feed.featured);
  EXPECT_EQ(feed.featured->id, "big");
  // "trending" orders by downloads, not by score: the featured pack need not lead it.
  EXPECT_EQ(ids_of(section(feed, "trending")->packs), (Ids{"plain", "big", "tie", "small"}));
  EXPECT_EQ(feed.total_packs, 4u);

  EXPECT_FALSE(discover_feed_of(catalogue_of({plain})).featured);
}

TEST(DiscoverFeed, SectionsHoldAtMostEightInTheirOwnOrderWithTrendingTies) {
  std::vector<PackRecord> records;
  for (int i = 0; i < 12; ++i) {
    // Ratings repeat every six packs while downloads keep rising: p5 gets 600 and 3.5, p11 gets
    // 1200 and 3.5. That gives six pairs with equal averages.
    PackRecord record = pack("p" + std::to_string(i), 100 * (i + 1), 3.0f + 0.1f * static_cast<float>(i % 6));
    record.manifest.components.push_back(component_of(ComponentType::DesktopWidget));
    // Counts fall as downloads rise (p5 has 7, p11 has 1), so breaking ties by rating count would
    // put p5 first and fail the test.
    record.listing.rating_count = static_cast<std::uint32_t>(12 - i);
    // Days run from 10 to 21, two digits throughout, so text order and date order agree.
    record.listing.published_at = "2026-01-" + std::to_string(10 + i);
    records.push_back(record);
  }
  const DiscoverFeed feed = discover_feed_of(catalogue_of(records));
  // Ratings 3.5 (p5, p11), 3.4 (p4, p10), ...: equal averages keep trending
  // order (more downloads first here), whatever their rating counts.
  EXPECT_EQ(ids_of(section(feed, "interactive")->packs), (Ids{"p11", "p5", "p10", "p4", "p9", "p3", "p8", "p2"}));
  EXPECT_EQ(ids_of(section(feed, "new")->packs), (Ids{"p11", "p10", "p9", "p8", "p7", "p6", "p5", "p4"}));
  EXPECT_EQ(section(feed, "trending")->packs.size(), 8u);
  EXPECT_TRUE(section(feed, "staff")->packs.empty());
  EXPECT_EQ(feed.total_packs, 12u);
}

TEST(DiscoverFeed, CategorySectionsFollowTheTableAndOnlyWhenPopulated) {
  PackRecord both = pack("both", 10);
  both.listing.categories = {"retro", "gaming"};
  PackRecord odd = pack("odd", 20);
  odd.listing.categories = {"Gaming", "zen", "interactive"};
  PackRecord calm = pack("calm", 30);
  calm.listing.categories = {"minimal"};
  calm.listing.staff_pick = true;
  const DiscoverFeed feed = discover_feed_of(catalogue_of({both, odd, calm}));
  // "both" lists retro before gaming, yet gaming comes first here, so the order is not taken from
  // the packs. "zen" yields no section, and a category named "interactive" adds no second section
  // of that id.
  EXPECT_EQ(section_ids(feed), (Ids{"trending", "interactive", "new", "staff", "minimal", "gaming", "retro"}));
  // The match is case-sensitive: "odd" carries "Gaming" and stays out.
  EXPECT_EQ(ids_of(section(feed, "gaming")->packs), Ids{"both"});
  EXPECT_EQ(ids_of(section(feed, "retro")->packs), Ids{"both"});
  EXPECT_EQ(section(feed, "gaming")->title, "Gaming");
  EXPECT_EQ(section(feed, "retro")->subtitle, "Older screens, reinterpreted");
  EXPECT_EQ(ids_of(section(feed, "staff")->packs), Ids{"calm"});
  EXPECT_EQ(feed.total_packs, 3u);

  calm.listing.categories = {"minimal"};
  const DiscoverFeed only_minimal = discover_feed_of(catalogue_of({calm}));
  EXPECT_EQ(section_ids(only_minimal), (Ids{"trending", "interactive", "new", "staff", "minimal"}));
}

}  // namespace
}  // namespace tamber
