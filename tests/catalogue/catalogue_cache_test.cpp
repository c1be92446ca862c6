#include "catalogue/catalogue_cache.h"
#include "catalogue/creators.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include <fmt/format.h>

#include "catalogue/catalog_query.h"
#include "catalogue/discover_feed.h"
#include "catalogue/favorites.h"
#include "catalogue/pack_deletion.h"
#include "json/writer.h"
#include "preview/pack_detail.h"
#include "support/damaged_page.h"
#include "support/pack_records.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using Ids = std::vector<std::string>;

class CatalogueCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      PackRecord record = testing::pack_record("pack-" + std::to_string(i));
      record.manifest.name = "Pack " + std::to_string(i);
      record.listing.download_count = static_cast<std::uint32_t>(100 * (i % 3));
      record.listing.categories = {i % 2 == 0 ? "retro" : "cozy"};
      testing::store_pack(state(), record);
    }
  }

  AppState& state() { return test_.state(); }

  Ids search(CatalogQuery query) {
    auto answer = query_catalog(state().db, query);
    EXPECT_TRUE(answer) << debug_string(answer.error());
    return answer ? testing::ids_of(*answer) : Ids{};
  }

  void run(std::string_view sql) {
    auto conn = state().db.lock();
    auto done = conn->execute(sql);
    ASSERT_TRUE(done) << debug_string(done.error());
  }

  // What a command would answer from a catalogue read afresh, with no index.
  Ids search_afresh(const CatalogQuery& query) {
    auto conn = state().db.lock();
    auto catalogue = read_catalogue(*conn);
    EXPECT_TRUE(catalogue);
    return testing::ids_of(answer_catalog_query(*catalogue, query));
  }

  testing::TestState test_;
};

TEST_F(CatalogueCacheTest, EveryWriterIsSeenByTheNextQuery) {
  EXPECT_EQ(search({.search = "pack", .sort = "name"}).size(), 6u);

  // A new pack through the catalogue's own upsert.
  PackRecord added = testing::pack_record("zephyr");
  added.manifest.name = "Zephyr";
  testing::store_pack(state(), added);
  EXPECT_EQ(search({.search = "zephyr"}), Ids{"zephyr"});

  // The same pack upserted again under a new name: found by the new name only.
  added.manifest.name = "Aurora";
  testing::store_pack(state(), added);
  EXPECT_EQ(search({.search = "zephyr"}), Ids{});
  EXPECT_EQ(search({.search = "aurora"}), Ids{"zephyr"});
  EXPECT_EQ(search({.sort = "name", .limit = 1}), Ids{"zephyr"});

  // A favourite toggled on and off.
  {
    auto conn = state().db.lock();
    ASSERT_TRUE(toggle_favorite(*conn, "pack-3", "2026-12-14T00:00:00.000Z"));
  }
  EXPECT_EQ(search({.only_favorites = true}), Ids{"pack-3"});
  {
    auto conn = state().db.lock();
    ASSERT_TRUE(toggle_favorite(*conn, "pack-3", "2026-12-14T00:00:00.000Z"));
  }
  EXPECT_EQ(search({.only_favorites = true}), Ids{});

  // An installed record written by another module's plain SQL.
  run("INSERT INTO installed_packs (pack_id, installed_at, pack_version, status) "
      "VALUES ('pack-4', '2026-12-14T00:00:00.000Z', '1.0.0', 'applied')");
  EXPECT_EQ(search({.only_installed = true}), Ids{"pack-4"});

  // A creator renamed: every pack of theirs is found by the new name.
  run("UPDATE creators SET name = 'Quillfeather' WHERE id = 'studio'");
  EXPECT_EQ(search({.search = "quillfeather"}).size(), 7u);

  // Deleted through the catalogue, and by hand; the cascade takes the installed mark too.
  ASSERT_TRUE(delete_pack_rows(state().db, "pack-4"));
  run("DELETE FROM packs WHERE id = 'pack-5'");
  EXPECT_EQ(search({.only_installed = true}), Ids{});
  EXPECT_EQ(search({.search = "pack", .sort = "name"}), (Ids{"zephyr", "pack-0", "pack-1", "pack-2", "pack-3"}));

  // A listing column changed by hand reorders the answer.
  run("UPDATE packs SET listing_json = json_set(listing_json, '$.downloadCount', 99999) WHERE id = 'pack-0'");
  EXPECT_EQ(search({.sort = "mostDownloaded", .limit = 1}), Ids{"pack-0"});

  for (const CatalogQuery& query : {CatalogQuery{}, CatalogQuery{.sort = "name"},
                                    CatalogQuery{.categories = {"retro"}, .sort = "mostDownloaded"}}) {
    EXPECT_EQ(search(query), search_afresh(query));
  }
}

TEST_F(CatalogueCacheTest, ReplacedRowsRolledBackWritesAndOtherConnectionsAreSeen) {
  EXPECT_EQ(search({}).size(), 6u);

  // INSERT OR REPLACE deletes the old row without its delete trigger.
  run("INSERT OR REPLACE INTO packs SELECT * FROM packs WHERE id = 'pack-1'");
  EXPECT_EQ(search({.search = "pack 1"}), Ids{"pack-1"});
  EXPECT_EQ(search({}), search_afresh({}));

  // A write that is rolled back leaves the answer as it was.
  run("BEGIN; DELETE FROM packs WHERE id = 'pack-2'; ROLLBACK;");
  EXPECT_EQ(search({.search = "pack 2"}), Ids{"pack-2"});

  // A commit by another connection to the same file.
  {
    auto other = open_database(test_.paths().db);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->execute("DELETE FROM packs WHERE id = 'pack-0'"));
  }
  EXPECT_EQ(search({.search = "pack 0"}), Ids{});
  EXPECT_EQ(search({}), search_afresh({}));
}

TEST_F(CatalogueCacheTest, AHeldSnapshotDoesNotChangeUnderItsReader) {
  const CatalogueSnapshot before = load_catalogue(state().db).value();
  run("DELETE FROM packs WHERE id = 'pack-0'");
  const CatalogueSnapshot after = load_catalogue(state().db).value();
  EXPECT_EQ(before->records.size(), 6u);
  EXPECT_EQ(after->records.size(), 5u);
  EXPECT_FALSE(after->position_of("pack-0"));
  // Nothing changed since: the same snapshot again.
  EXPECT_EQ(load_catalogue(state().db).value(), after);
}

std::string feed_json(const DiscoverFeed& feed) {
  std::string text;
  JsonWriter writer(text);
  serialize_discover_feed(writer, feed);
  return text;
}

TEST_F(CatalogueCacheTest, KeptAnswersEqualAnswersReadAfresh) {
  // Ties in every key, names differing in case, favourites and an applied pack.
  for (int i = 0; i < 40; ++i) {
    PackRecord record = testing::pack_record("more-" + std::to_string(i));
    record.manifest.name = (i % 3 == 0 ? "glow " : "Glow ") + std::to_string(i % 7);
    record.manifest.tags = {i % 4 == 0 ? "neon" : "calm"};
    record.listing.download_count = static_cast<std::uint32_t>((i * 37) % 5 * 100);
    record.listing.rating_average = static_cast<float>(i % 5);
    record.listing.rating_count = static_cast<std::uint32_t>(i % 2);
    record.listing.featured = i % 11 == 0;
    record.listing.staff_pick = i % 6 == 0;
    record.listing.published_at = "2026-0" + std::to_string(1 + i % 4) + "-01T00:00:00.000Z";
    record.listing.categories = {i % 2 == 0 ? "minimal" : "dark", "retro"};
    if (i % 5 == 0) record.manifest.components.push_back(testing::component_of(ComponentType::DesktopWidget));
    testing::store_pack(state(), record);
  }
  run("INSERT INTO favorites (pack_id, created_at) VALUES ('more-3', 't'), ('more-8', 't')");

  const std::vector<CatalogQuery> queries = {
      {},
      {.search = "glow", .sort = "name"},
      {.search = "GLOW 3", .sort = "newest", .limit = 3},
      {.tags = {"neon"}, .sort = "highestRated"},
      {.interactive_only = true, .sort = "mostDownloaded"},
      {.categories = {"minimal"}, .only_favorites = true},
      {.sort = "trending", .limit = 5},
      {.sort = "unknown", .limit = 0},
  };
  for (const CatalogQuery& query : queries) {
    SCOPED_TRACE(query.sort.value_or("-"));
    EXPECT_EQ(search(query), search_afresh(query));
  }

  auto kept = build_discover_feed(state().db);
  ASSERT_TRUE(kept);
  auto conn = state().db.lock();
  const LoadedCatalogue afresh = read_catalogue(*conn).value();
  EXPECT_EQ(feed_json(*kept), feed_json(discover_feed_of(afresh)));

  const CatalogueSnapshot snapshot = [&] {
    auto catalogue = std::make_shared<LoadedCatalogue>(afresh);
    catalogue->index = std::make_shared<CatalogueIndex>(build_catalogue_index(catalogue->records));
    return CatalogueSnapshot(catalogue);
  }();
  for (const char* id : {"more-4", "pack-2", "more-39"}) {
    SCOPED_TRACE(id);
    const auto detail = pack_detail_of(*snapshot, *snapshot->position_of(id), *state().platform);
    const auto expected = pack_detail_of(afresh, *afresh.position_of(id), *state().platform);
    EXPECT_EQ(testing::ids_of(detail.related), testing::ids_of(expected.related));
  }
}

// The kept answers are copied from summaries written when their pack last
// changed; after every kind of change they must still read exactly as answers
// written afresh from the database.
TEST_F(CatalogueCacheTest, KeptAnswerTextFollowsEveryChange) {
  for (int i = 0; i < 12; ++i) {
    PackRecord record = testing::pack_record("kept-" + std::to_string(i));
    record.manifest.name = "Kept " + std::to_string(i);
    record.listing.download_count = static_cast<std::uint32_t>(10 * i);
    record.listing.featured = i == 5;
    record.listing.staff_pick = i % 4 == 0;
    record.listing.categories = {i % 2 == 0 ? "gaming" : "minimal"};
    record.install_dir = (test_.root() / "packs" / record.id).string();
    if (i % 3 == 0) {
      record.manifest.thumbnail = "preview/thumb.png";
      testing::write_file(test_.root() / "packs" / record.id / "preview/thumb.png", "png");
    }
    if (i % 5 == 0) record.manifest.components.push_back(testing::component_of(ComponentType::DesktopOverlay));
    testing::store_pack(state(), record);
  }
  const std::vector<CatalogQuery> queries = {
      {},
      {.search = "kept", .sort = "name"},
      {.categories = {"gaming"}, .sort = "newest", .limit = 4},
      {.only_favorites = true},
      {.interactive_only = true, .sort = "mostDownloaded"},
  };
  const auto expect_kept_equal_afresh = [&](std::string_view step) {
    SCOPED_TRACE(step);
    LoadedCatalogue afresh;
    {
      auto conn = state().db.lock();
      afresh = read_catalogue(*conn).value();
    }
    for (const CatalogQuery& query : queries) {
      auto kept = query_catalog_json(state().db, query);
      ASSERT_TRUE(kept) << debug_string(kept.error());
      EXPECT_EQ(kept->text, write_json_text(answer_catalog_query(afresh, query)));
    }
    auto feed = build_discover_feed_json(state().db);
    ASSERT_TRUE(feed) << debug_string(feed.error());
    EXPECT_EQ(feed->text, feed_json(discover_feed_of(afresh)));
  };
  expect_kept_equal_afresh("as stored");

  {
    auto conn = state().db.lock();
    ASSERT_TRUE(toggle_favorite(*conn, "kept-3", "2026-12-14T00:00:00.000Z"));
  }
  expect_kept_equal_afresh("a favourite toggled on");

  ASSERT_TRUE(delete_pack_rows(state().db, "kept-4"));
  expect_kept_equal_afresh("a pack deleted");

  // Imported again over itself: new texts, listing and thumbnail, same id.
  PackRecord again = testing::pack_record("kept-6");
  again.manifest.name = "Renamed";
  again.manifest.description = "Imported again.";
  again.listing.download_count = 5000;
  again.listing.categories = {"retro"};
  again.install_dir = (test_.root() / "packs/kept-6").string();
  again.manifest.thumbnail = "preview/other.png";
  testing::write_file(test_.root() / "packs/kept-6/preview/other.png", "png");
  testing::store_pack(state(), again);
  expect_kept_equal_afresh("a pack imported again");

  {
    auto conn = state().db.lock();
    ASSERT_TRUE(toggle_favorite(*conn, "kept-3", "2026-12-14T00:00:00.000Z"));
  }
  run("INSERT INTO installed_packs (pack_id, installed_at, pack_version, status) "
      "VALUES ('kept-9', '2026-12-14T00:00:00.000Z', '1.0.0', 'applied')");
  expect_kept_equal_afresh("a favourite toggled off and a pack applied");

  // A creator's count changes with a pack of theirs deleted; a thumbnail's file goes.
  ASSERT_TRUE(delete_pack_rows(state().db, "kept-1"));
  std::filesystem::remove(test_.root() / "packs/kept-0/preview/thumb.png");
  expect_kept_equal_afresh("a second pack deleted and a thumbnail removed");

  // The folder holding the packs moved away and made again with one thumbnail:
  // no answer looks through the folder an earlier answer found.
  std::filesystem::rename(test_.root() / "packs", test_.root() / "packs-moved");
  testing::write_file(test_.root() / "packs/kept-6/preview/other.png", "png");
  expect_kept_equal_afresh("the packs folder replaced");
}

// A summary is written when an answer first needs it and kept with its pack:
// whether it was written before a change, after it, or from a snapshot held
// since, and whichever thread asks first, it reads as one written afresh from
// the pack as that snapshot holds it.
TEST_F(CatalogueCacheTest, SummariesWrittenWhenFirstNeededFollowTheirPacks) {
  const auto all_summaries = [](const LoadedCatalogue& catalogue) {
    return catalogue.summaries_json(all_positions(catalogue)).text;
  };
  const auto afresh = [&] {
    auto conn = state().db.lock();
    const LoadedCatalogue catalogue = read_catalogue(*conn).value();
    return write_json_text(catalogue.summarize(all_positions(catalogue)));
  };
  const std::string before = afresh();
  // One summary written, by the first answer.
  ASSERT_TRUE(query_catalog_json(state().db, {.sort = "name", .limit = 1}));
  const CatalogueSnapshot held = load_catalogue(state().db).value();

  // pack-0 was summarized before it changed, pack-3 was not; the rest did not change.
  for (const char* id : {"pack-0", "pack-3"}) {
    PackRecord changed = testing::pack_record(id);
    changed.manifest.name = std::string("Changed ") + id;
    changed.listing.download_count = 7;
    testing::store_pack(state(), changed);
  }
  const CatalogueSnapshot now = load_catalogue(state().db).value();
  ASSERT_NE(now, held);
  std::vector<std::future<std::string>> readers;
  for (int i = 0; i < 4; ++i) {
    readers.push_back(std::async(std::launch::async, [&, i] { return all_summaries(i % 2 == 0 ? *now : *held); }));
  }
  const std::string after = afresh();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(readers[static_cast<std::size_t>(i)].get(), i % 2 == 0 ? after : before);
  }
  EXPECT_NE(after, before);
}

// An answer of thousands of summaries writes the missing ones on several
// threads; the answer is the same, in its order, with those written before.
TEST(KeptSummaries, AnAnswerOfThousandsReadsAsOneWrittenWhole) {
  auto catalogue = std::make_shared<LoadedCatalogue>();
  for (int i = 0; i < 2600; ++i) {
    PackRecord record = testing::pack_record("many-" + std::to_string(i));
    record.manifest.name = "Many " + std::to_string(i);
    record.listing.download_count = static_cast<std::uint32_t>((i * 7919) % 1000);
    catalogue->records.push_back(std::move(record));
  }
  catalogue->creator_counts = count_packs_by_creator(catalogue->records);
  catalogue->index = std::make_shared<CatalogueIndex>(build_catalogue_index(catalogue->records));
  std::vector<std::size_t> positions = ordered_positions(*catalogue, CatalogSortKey::MostDownloaded);
  // Some written before, by a smaller answer.
  (void)catalogue->summaries_json(std::span(positions).subspan(0, 40));
  EXPECT_EQ(catalogue->summaries_json(positions).text, write_json_text(catalogue->summarize(positions)));
}

// What the page's first answers would be from a catalogue read afresh.
struct FirstAnswers {
  std::vector<std::string> searches;
  std::string feed;
  std::vector<std::string> categories;
};

const std::vector<CatalogQuery>& first_queries() {
  static const std::vector<CatalogQuery> queries = {
      {},
      {.search = "pack", .sort = "name"},
      {.categories = {"retro"}, .sort = "mostDownloaded", .limit = 3},
      {.only_favorites = true},
  };
  return queries;
}

class ReadingBesideTest : public CatalogueCacheTest {
 public:
  using CatalogueCacheTest::run;
  using CatalogueCacheTest::state;
  const AppPaths& paths() const { return test_.paths(); }

 protected:
  FirstAnswers kept() {
    FirstAnswers answers;
    for (const CatalogQuery& query : first_queries()) {
      auto answer = query_catalog_json(state().db, query);
      EXPECT_TRUE(answer) << debug_string(answer.error());
      answers.searches.push_back(answer ? answer->text : "");
    }
    auto feed = build_discover_feed_json(state().db);
    EXPECT_TRUE(feed) << debug_string(feed.error());
    answers.feed = feed ? feed->text : "";
    const CatalogueSnapshot snapshot = load_catalogue(state().db).value();
    for (const PackRecord& record : snapshot->records) {
      answers.categories.insert(answers.categories.end(), record.listing.categories.begin(),
                                record.listing.categories.end());
    }
    return answers;
  }

  FirstAnswers afresh() {
    LoadedCatalogue catalogue;
    {
      auto conn = state().db.lock();
      catalogue = read_catalogue(*conn).value();
    }
    FirstAnswers answers;
    for (const CatalogQuery& query : first_queries()) {
      answers.searches.push_back(write_json_text(answer_catalog_query(catalogue, query)));
    }
    answers.feed = feed_json(discover_feed_of(catalogue));
    for (const PackRecord& record : catalogue.records) {
      answers.categories.insert(answers.categories.end(), record.listing.categories.begin(),
                                record.listing.categories.end());
    }
    return answers;
  }

  void expect_first_answers_read_afresh() {
    const FirstAnswers expected = afresh();
    const FirstAnswers answers = kept();
    ASSERT_EQ(answers.searches.size(), expected.searches.size());
    for (std::size_t i = 0; i < expected.searches.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(answers.searches[i], expected.searches[i]);
    }
    EXPECT_EQ(answers.feed, expected.feed);
    EXPECT_EQ(answers.categories, expected.categories);
  }
};

TEST_F(ReadingBesideTest, FirstAnswersEqualAnswersReadAtFirstUse) {
  begin_reading_catalogue(state());
  expect_first_answers_read_afresh();
  // And afterwards the kept catalogue follows changes as ever.
  run("DELETE FROM packs WHERE id = 'pack-2'");
  expect_first_answers_read_afresh();
  EXPECT_EQ(search({.search = "pack 2"}), Ids{});
}

TEST_F(ReadingBesideTest, ACatalogueReadInPartsAnswersAsOneReadWhole) {
  // Rows with gaps between their row ids, as deletions leave them.
  run("DELETE FROM packs WHERE id IN ('pack-1', 'pack-4')");
  for (int i = 0; i < 5; ++i) {
    PackRecord record = testing::pack_record("later-" + std::to_string(i));
    record.listing.download_count = static_cast<std::uint32_t>(50 * i);
    record.listing.categories = {"retro"};
    testing::store_pack(state(), record);
  }
  ReadingBesideSeams seams;
  seams.rows_per_part = 2;
  begin_reading_catalogue(state(), std::move(seams));
  expect_first_answers_read_afresh();
  run("DELETE FROM packs WHERE id = 'later-3'");
  expect_first_answers_read_afresh();
}

// The worker reads through its own connection while commands may already
// change the catalogue through the application's: whether a change lands
// before the worker's read or after it, the first answers show it.
struct ChangeWhileReading {
  const char* name;
  void (*make)(ReadingBesideTest& test);
};

enum class Moment { BeforeTheRead, AfterTheRead };

void PrintTo(const ChangeWhileReading& change, std::ostream* out) { *out << change.name; }
void PrintTo(Moment moment, std::ostream* out) {
  *out << (moment == Moment::BeforeTheRead ? "before the read" : "after the read");
}

class ReadingBesideChangeTest : public ReadingBesideTest,
                                public ::testing::WithParamInterface<std::tuple<Moment, ChangeWhileReading>> {};

const ChangeWhileReading kChangesWhileReading[] = {
    {"PackAdded",
     [](ReadingBesideTest& test) {
       PackRecord added = testing::pack_record("zephyr");
       added.manifest.name = "Zephyr pack";
       added.listing.categories = {"retro"};
       added.listing.download_count = 900;
       testing::store_pack(test.state(), added);
     }},
    {"PackStoredAgainUnderANewName",
     [](ReadingBesideTest& test) {
       PackRecord renamed = testing::pack_record("pack-1");
       renamed.manifest.name = "Renamed pack";
       renamed.listing.download_count = 5000;
       testing::store_pack(test.state(), renamed);
     }},
    {"PackDeleted", [](ReadingBesideTest& test) { ASSERT_TRUE(delete_pack_rows(test.state().db, "pack-4")); }},
    {"FavouriteToggled",
     [](ReadingBesideTest& test) {
       auto conn = test.state().db.lock();
       ASSERT_TRUE(toggle_favorite(*conn, "pack-3", "2026-12-14T00:00:00.000Z"));
     }},
    {"CreatorRenamed", [](ReadingBesideTest& test) { test.run("UPDATE creators SET name = 'Atelier'"); }},
    {"RowReplaced",
     [](ReadingBesideTest& test) { test.run("INSERT OR REPLACE INTO packs SELECT * FROM packs WHERE id = 'pack-0'"); }},
    {"CommitByAnotherConnection",
     [](ReadingBesideTest& test) {
       auto other = open_database(test.paths().db);
       ASSERT_TRUE(other);
       ASSERT_TRUE(other->execute("DELETE FROM packs WHERE id = 'pack-5'"));
     }},
};

TEST_P(ReadingBesideChangeTest, ReachesTheFirstAnswers) {
  const auto& [moment, change] = GetParam();
  std::promise<void> go;
  std::promise<void> read;
  ReadingBesideSeams hooks;
  hooks.rows_per_part = 2;  // read in parts, each part a moment of its own
  if (moment == Moment::BeforeTheRead) {
    hooks.before_reading = [gate = go.get_future().share()] { gate.wait(); };
  } else {
    hooks.after_reading = [&read] { read.set_value(); };
  }
  begin_reading_catalogue(state(), std::move(hooks));
  if (moment == Moment::AfterTheRead) read.get_future().wait();
  change.make(*this);
  if (moment == Moment::BeforeTheRead) go.set_value();
  expect_first_answers_read_afresh();
}

INSTANTIATE_TEST_SUITE_P(
    CatalogueCache, ReadingBesideChangeTest,
    ::testing::Combine(::testing::Values(Moment::BeforeTheRead, Moment::AfterTheRead),
                       ::testing::ValuesIn(kChangesWhileReading)),
    [](const ::testing::TestParamInfo<ReadingBesideChangeTest::ParamType>& info) {
      return std::string(std::get<1>(info.param).name) +
             (std::get<0>(info.param) == Moment::BeforeTheRead ? "BeforeTheRead" : "AfterTheRead");
    });

// A damaged page in the middle of `packs`, as a failing disk leaves one: the
// catalogue is the packs stored before it, read whole or in parts beside the
// first commands alike, and the log says once what was left out.
struct DamagedReading {
  const char* name;
  std::optional<std::size_t> rows_per_part;  // none: read whole by the first command
};

void PrintTo(const DamagedReading& reading, std::ostream* out) { *out << reading.name; }

class DamagedCatalogueTest : public ::testing::TestWithParam<DamagedReading> {
 protected:
  void SetUp() override {
    // Enough rows for `packs` to span several leaf pages.
    for (int i = 0; i < 60; ++i) testing::store_pack(test_.state(), testing::pack_record("pack-" + std::to_string(i)));
    {
      auto conn = test_.state().db.lock();
      leaf_ = testing::middle_leaf_page_of_packs(*conn);
    }
    ASSERT_FALSE(leaf_.ids_before.empty());
    test_.reopen([this] { testing::overwrite_page_start(test_.paths().db / kDatabaseFileName, leaf_); });
  }

  std::vector<LogEntry> warnings() {
    std::vector<LogEntry> entries = recent_log_entries(test_.state().logger, 50);
    std::erase_if(entries, [](const LogEntry& entry) { return entry.level != LogLevel::Warn; });
    return entries;
  }

  testing::TestState test_;
  testing::PacksLeafPage leaf_;
};

TEST_P(DamagedCatalogueTest, AnswersThePacksBeforeTheDamagedPage) {
  if (const auto rows_per_part = GetParam().rows_per_part) {
    ReadingBesideSeams seams;
    seams.rows_per_part = *rows_per_part;
    begin_reading_catalogue(test_.state(), std::move(seams));
  }
  auto catalogue = load_catalogue(test_.state().db);
  ASSERT_TRUE(catalogue) << debug_string(catalogue.error());
  Ids ids;
  for (const PackRecord& record : (*catalogue)->records) ids.push_back(record.id);
  EXPECT_EQ(ids, leaf_.ids_before);
  auto answer = query_catalog(test_.state().db, {.sort = "name"});
  ASSERT_TRUE(answer) << debug_string(answer.error());
  EXPECT_EQ(answer->size(), leaf_.ids_before.size());

  const std::vector<LogEntry> logged = warnings();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].scope, LogScope::Database);
  EXPECT_EQ(logged[0].message,
            fmt::format("Reading the catalogue failed after row {} of the packs table: {} packs were read, and the "
                        "rows after it are left out of the catalogue.",
                        leaf_.ids_before.size(), leaf_.ids_before.size()));
  EXPECT_TRUE(logged[0].detail.value_or("").starts_with(
      "[database] The local application database could not be updated. :: database disk image is malformed (code 11)"))
      << logged[0].detail.value_or("");
}

TEST_P(DamagedCatalogueTest, AChangeReadRowByRowThroughTheDamagedPageStillAnswersThePacksBeforeIt) {
  if (const auto rows_per_part = GetParam().rows_per_part) {
    ReadingBesideSeams seams;
    seams.rows_per_part = *rows_per_part;
    begin_reading_catalogue(test_.state(), std::move(seams));
  }
  ASSERT_TRUE(load_catalogue(test_.state().db));
  {
    // A creator written again (as an import or a creator save does) has its
    // packs looked up anew, which walks `packs` through the damaged page.
    auto conn = test_.state().db.lock();
    ASSERT_TRUE(upsert_creator(*conn, testing::pack_record("pack-0").creator));
  }
  auto catalogue = load_catalogue(test_.state().db);
  ASSERT_TRUE(catalogue) << debug_string(catalogue.error());
  Ids ids;
  for (const PackRecord& record : (*catalogue)->records) ids.push_back(record.id);
  EXPECT_EQ(ids, leaf_.ids_before);
}

const DamagedReading kDamagedReadings[] = {
    {"ReadWholeByTheFirstCommand", std::nullopt},
    {"ReadBesideInOnePart", 1000},
    // Parts after the damaged one read their rows, which are left out all the same.
    {"ReadBesideInParts", 4},
};

INSTANTIATE_TEST_SUITE_P(CatalogueCache, DamagedCatalogueTest, ::testing::ValuesIn(kDamagedReadings),
                         [](const ::testing::TestParamInfo<DamagedReading>& info) { return info.param.name; });

}  // namespace
}  // namespace tamber
