/*
 * Runs the storage of packs against a migrated in-memory SQLite database: upsert_pack writes a
 * manifest and its listing to the packs table, and load_pack_by_id and load_all_packs read them
 * back together with the creator's row. The fixture inserts the creator that the test manifests
 * name, which must exist before a pack can be written. Several tests then change rows or the
 * schema through raw SQL, to reach states an upsert does not leave behind. They check whether the
 * readers fall back to defaults, leave a row out, log a warning or fail.
 */
#include "catalogue/pack_record.h"

#include <gtest/gtest.h>

#include "support/migrated_database.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// Different causes share this one message: an unreadable manifest and a refused foreign key both
// answer with it.
constexpr std::string_view kDatabaseMessage = "The local application database could not be updated.";

// The author id must match the creator inserted by SetUp, or the upsert is refused. Component ids
// come from the position, so a type listed twice still gets two ids, component-0 and component-1.
PackManifest manifest_with(std::string id, std::vector<ComponentType> types = {ComponentType::Wallpaper}) {
  PackManifest manifest;
  manifest.schema_version = 1;
  manifest.id = std::move(id);
  manifest.name = "Test Pack";
  manifest.version = "1.0.0";
  manifest.description = "A pack for tests.";
  manifest.author = PackAuthor{"studio", "Studio", std::nullopt, std::nullopt};
  manifest.license = "Tamber Standard License";
  manifest.supported_platforms = {Platform::Windows, Platform::Linux};
  manifest.tags = {"dark", "quiet"};
  manifest.minimum_app_version = "0.1.0";
  for (std::size_t i = 0; i < types.size(); ++i) {
    PackComponent component;
    component.id = "component-" + std::to_string(i);
    component.type = types[i];
    manifest.components.push_back(component);
  }
  return manifest;
}

// Fields not set here, such as staff_pick and the screenshots, keep their defaults. A rating of
// 4.5 is exact in binary, so its column reads back as "4.5" without rounding digits.
PackListing listing_with(std::uint32_t downloads, std::string published, std::string updated) {
  PackListing listing;
  listing.categories = {"minimal"};
  listing.rating_average = 4.5f;
  listing.rating_count = 12;
  listing.download_count = downloads;
  listing.featured = true;
  listing.published_at = std::move(published);
  listing.updated_at = std::move(updated);
  listing.size_bytes = 2048;
  listing.tagline = "Quiet.";
  return listing;
}

class PackRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    auto conn = db_.lock();
    // Packs refer to their creator by a foreign key, so this row comes first. A failed assertion
    // in SetUp also keeps the test body from running.
    ASSERT_TRUE(upsert_creator(*conn, {"studio", "Studio", "A studio.", std::nullopt, "2025-01-01T09:00:00.000Z", 0}));
  }

  // Hands the result back instead of asserting, so that a test can also expect a refusal. The
  // install folder follows from the id: moss-archive gives /data/packs/imported/moss-archive.
  Result<void> upsert(const PackManifest& manifest, const PackListing& listing,
                      ValidationState state = ValidationState::Valid) {
    auto conn = db_.lock();
    return upsert_pack(*conn, manifest, listing, PackOrigin::Imported, "/data/packs/imported/" + manifest.id, state);
  }

  void execute(std::string_view sql) {
    auto conn = db_.lock();
    auto done = conn->execute(sql);
    // A fatal assertion leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(done) << debug_string(done.error());
  }

  // The column name is joined into the SQL because a parameter can stand for a value but not for a
  // name; the id is bound. The cast lets one helper read numbers and flags as text, so a set flag
  // is "1". The checks are EXPECT because ASSERT needs a function that returns void.
  std::string column_of(std::string_view column, std::string_view id) {
    auto conn = db_.lock();
    auto statement = conn->prepare("SELECT CAST(" + std::string(column) + " AS TEXT) FROM packs WHERE id = ?1");
    EXPECT_TRUE(statement);
    statement->bind_all(id);
    EXPECT_TRUE(statement->step().value_or(false));
    return statement->column_text(0).value_or("<unreadable>");
  }

  // The order of these members matters: the logger takes the folder's path and the database takes
  // the logger. Members are destroyed in reverse, so the database goes first and the folder last.
  testing::TempDir logs_;
  AppLogger logger_{logs_.path(), std::make_shared<ManualClock>(testing::test_start_time())};
  LockedDatabase db_{testing::migrated_memory_database(), logger_};
};

TEST_F(PackRecords, UpsertThenLoadGivesTheRecordBack) {
  const PackManifest manifest = manifest_with("moss-archive");
  const PackListing listing = listing_with(7, "2026-01-28T10:00:00.000Z", "2026-04-11T10:00:00.000Z");
  ASSERT_TRUE(upsert(manifest, listing, ValidationState::ValidWithWarnings));

  auto record = load_pack_by_id(db_, "moss-archive");
  ASSERT_TRUE(record) << debug_string(record.error());
  EXPECT_EQ(record->id, "moss-archive");
  EXPECT_EQ(record->origin, PackOrigin::Imported);
  EXPECT_EQ(record->manifest, manifest);
  EXPECT_EQ(record->listing, listing);
  EXPECT_EQ(record->install_dir, "/data/packs/imported/moss-archive");
  EXPECT_EQ(record->validation_state, ValidationState::ValidWithWarnings);
  // The pack count stays 0 although this creator now has a pack: loading a record does not count
  // packs.
  EXPECT_EQ(record->creator, (CreatorSummary{"studio", "Studio", "A studio.", std::nullopt,
                                             "2025-01-01T09:00:00.000Z", 0}));
  // The columns are read directly because the loaded record does not prove them: its listing can
  // differ from the columns, as the next test shows.
  EXPECT_EQ(column_of("tags_json", "moss-archive"), R"(["dark","quiet"])");
  EXPECT_EQ(column_of("platforms_json", "moss-archive"), R"(["windows","linux"])");
  EXPECT_EQ(column_of("categories_json", "moss-archive"), R"(["minimal"])");
  EXPECT_EQ(column_of("rating_average", "moss-archive"), "4.5");
}

TEST_F(PackRecords, SecondUpsertKeepsTheSixCountingColumns) {
  const PackManifest manifest = manifest_with("ember-grid");
  ASSERT_TRUE(upsert(manifest, listing_with(15, "2025-09-12T10:00:00.000Z", "2025-09-12T10:00:00.000Z")));
  // The new values differ in both directions, so no merging rule passes by chance. Downloads fall
  // from 15 to 10 and the publishing date moves later, which rules out keeping the larger or the
  // later value; staff_pick goes from false to true, which rules out combining the flags.
  PackListing newer = listing_with(10, "2030-01-01T10:00:00.000Z", "2026-07-02T10:00:00.000Z");
  newer.rating_average = 1.0f;
  newer.rating_count = 1;
  newer.featured = false;
  newer.staff_pick = true;
  newer.size_bytes = 99;
  ASSERT_TRUE(upsert(manifest, newer));

  EXPECT_EQ(column_of("download_count", "ember-grid"), "15");
  EXPECT_EQ(column_of("rating_average", "ember-grid"), "4.5");
  EXPECT_EQ(column_of("rating_count", "ember-grid"), "12");
  EXPECT_EQ(column_of("featured", "ember-grid"), "1");
  EXPECT_EQ(column_of("staff_pick", "ember-grid"), "0");
  EXPECT_EQ(column_of("published_at", "ember-grid"), "2025-09-12T10:00:00.000Z");
  // These two columns do follow the new listing, unlike the six above.
  EXPECT_EQ(column_of("updated_at", "ember-grid"), "2026-07-02T10:00:00.000Z");
  EXPECT_EQ(column_of("size_bytes", "ember-grid"), "99");
  auto record = load_pack_by_id(db_, "ember-grid");
  ASSERT_TRUE(record);
  // The stored listing JSON is replaced as a whole, so the record answers 10 downloads while the
  // download_count column still holds 15.
  EXPECT_EQ(record->listing, newer);
}

// Every start upserts the built-in packs again: a row that already holds the
// values is not rewritten, and any one changed value still updates it.
TEST_F(PackRecords, AnUpsertOfTheSameValuesWritesNothing) {
  const PackManifest manifest = manifest_with("quiet-library");
  const PackListing listing = listing_with(3, "2026-01-01T10:00:00.000Z", "2026-02-01T10:00:00.000Z");
  ASSERT_TRUE(upsert(manifest, listing));
  // Gives the number of rows the upsert just changed. No other write may come between the two
  // calls, or the count would be that write's.
  const auto changes_after = [&](const PackManifest& m, const PackListing& l, ValidationState state) {
    EXPECT_TRUE(upsert(m, l, state));
    return db_.lock()->changes();
  };
  EXPECT_EQ(changes_after(manifest, listing, ValidationState::Valid), 0);
  // The validation state is in neither the manifest nor the listing, so it has to be compared too
  // before a write is skipped.
  EXPECT_EQ(changes_after(manifest, listing, ValidationState::Invalid), 1);
  EXPECT_EQ(column_of("validation_state", "quiet-library"), "invalid");
  PackManifest renamed = manifest;
  renamed.name = "Quieter Library";
  // The state stays Invalid from the call before, which leaves the name as the only difference.
  EXPECT_EQ(changes_after(renamed, listing, ValidationState::Invalid), 1);
  EXPECT_EQ(column_of("name", "quiet-library"), "Quieter Library");
}

TEST_F(PackRecords, InteractiveFollowsWidgetsAndOverlays) {
  struct Case {
    const char* id;
    std::vector<ComponentType> types;
    const char* interactive;
  };
  // One widget or overlay is enough, whatever stands beside it. Wallpaper and accent palette do
  // not count, and a pack without components is not interactive.
  const Case kCases[] = {
      {"overlay", {ComponentType::Wallpaper, ComponentType::DesktopOverlay}, "1"},
      {"widget", {ComponentType::DesktopWidget}, "1"},
      {"plain", {ComponentType::Wallpaper, ComponentType::AccentPalette}, "0"},
      {"empty", {}, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(upsert(manifest_with(c.id, c.types), PackListing{}));
    EXPECT_EQ(column_of("interactive", c.id), c.interactive);
  }
}

TEST_F(PackRecords, UnreadableListingAndUnknownStateReadAsDefaults) {
  ASSERT_TRUE(upsert(manifest_with("a"), listing_with(3, "p", "u")));
  ASSERT_TRUE(upsert(manifest_with("b"), listing_with(3, "p", "u")));
  // Row a holds valid JSON without keys and a known state in the wrong letter case; row b holds
  // text that is not JSON and an unknown state. States are matched by exact case, so 'Valid' reads
  // as Unknown just as 'checking' does.
  execute("UPDATE packs SET listing_json = '{}', validation_state = 'Valid' WHERE id = 'a'");
  execute("UPDATE packs SET listing_json = 'not json', validation_state = 'checking' WHERE id = 'b'");
  for (const char* id : {"a", "b"}) {
    SCOPED_TRACE(id);
    auto record = load_pack_by_id(db_, id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->listing, PackListing{});
    EXPECT_EQ(record->validation_state, ValidationState::Unknown);
  }
}

TEST_F(PackRecords, IdsAreBoundNotSpliced) {
  // The apostrophe would end a quoted SQL literal if the id were joined into the statement.
  ASSERT_TRUE(upsert(manifest_with("it's-100%"), PackListing{}));
  ASSERT_TRUE(upsert(manifest_with("its-1000"), PackListing{}));
  auto record = load_pack_by_id(db_, "it's-100%");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, "it's-100%");
  // As a LIKE pattern this would match its-1000. NotFound shows that the id is compared as plain
  // text.
  auto missing = load_pack_by_id(db_, "its-%");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
  EXPECT_EQ(missing.error().message, "That pack is not in your catalogue.");
  EXPECT_EQ(missing.error().hint, std::nullopt);
}

TEST_F(PackRecords, LoadAllOnAnEmptyTableIsEmpty) {
  // An empty table is a success with no records, not an error. The creator from SetUp is there, so
  // a creator without packs adds no record either.
  auto records = load_all_packs(db_);
  ASSERT_TRUE(records);
  EXPECT_TRUE(records->empty());
}

TEST_F(PackRecords, UnreadableManifestLeavesThePackOutOfTheListButFailsItsOwnLoad) {
  ASSERT_TRUE(upsert(manifest_with("good"), PackListing{}));
  ASSERT_TRUE(upsert(manifest_with("broken"), PackListing{}));
  // This is valid JSON but not a valid manifest. Unlike an unreadable listing, it has no default
  // to fall back to.
  execute("UPDATE packs SET manifest_json = '{\"id\": 1}' WHERE id = 'broken'");

  auto records = load_all_packs(db_);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().id, "good");

  // The code is Database rather than NotFound, so a caller can tell a damaged row from a missing
  // one.
  auto broken = load_pack_by_id(db_, "broken");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().code, ErrorCode::Database);
  EXPECT_EQ(broken.error().message, kDatabaseMessage);
}

TEST_F(PackRecords, PackWithoutItsCreatorRowIsNotFound) {
  ASSERT_TRUE(upsert(manifest_with("orphan"), PackListing{}));
  execute("PRAGMA foreign_keys = OFF; DELETE FROM creators; PRAGMA foreign_keys = ON");
  auto records = load_all_packs(db_);
  ASSERT_TRUE(records);
  EXPECT_TRUE(records->empty());
  auto orphan = load_pack_by_id(db_, "orphan");
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().code, ErrorCode::NotFound);
}

// A step that fails part way (as on a damaged page) ends the walk: the packs
// read until then are the list, and the log says which rows were left out.
TEST_F(PackRecords, WalkThatFailsPartWayAnswersThePacksBeforeItAndLogsTheRest) {
  // This pack belongs to the creator that stays readable, and it has to be read before the two
  // below for the walk to have something to answer.
  ASSERT_TRUE(upsert(manifest_with("first"), PackListing{}));
  {
    // The block gives the connection back before upsert locks the database for itself.
    auto conn = db_.lock();
    ASSERT_TRUE(upsert_creator(*conn, {"later", "Later", std::nullopt, std::nullopt, "2025-01-01T09:00:00.000Z", 0}));
  }
  for (const char* id : {"second", "third"}) {
    PackManifest later = manifest_with(id);
    later.author.id = "later";
    ASSERT_TRUE(upsert(later, PackListing{}));
  }
  // Reading the second creator overflows an integer, which SQLite reports when
  // it steps onto that row.
  execute(
      "ALTER TABLE creators RENAME TO creator_rows;"
      "CREATE VIEW creators AS SELECT id, name, bio, url,"
      " CASE WHEN id = 'later' THEN abs(-9223372036854775807 - 1) ELSE joined_at END AS joined_at"
      " FROM creator_rows");

  auto records = load_all_packs(db_);
  ASSERT_TRUE(records) << debug_string(records.error());
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().id, "first");
  const std::vector<LogEntry> entries = recent_log_entries(logger_, 10);
  // One entry covers the whole walk, although two packs were left out.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Warn);
  EXPECT_EQ(entries[0].scope, LogScope::Database);
  EXPECT_EQ(entries[0].message,
            "Reading the catalogue failed after row 1 of the packs table: 1 pack was read, and the rows after it "
            "are left out of the catalogue.");
  EXPECT_EQ(entries[0].detail,
            "[database] The local application database could not be updated. :: integer overflow (code 1)");
  // The database stays usable after the failed walk, and a lookup by id does not touch the rows
  // that overflow.
  ASSERT_TRUE(load_pack_by_id(db_, "first"));
}

TEST_F(PackRecords, WalkThatFailsAtItsFirstStepAnswersNoPacks) {
  ASSERT_TRUE(upsert(manifest_with("only"), PackListing{}));
  // Without the CASE the overflow happens for any creator, so the walk fails before it has a pack.
  // The answer is still a success, and the log entry is what tells it from an empty table.
  execute(
      "ALTER TABLE creators RENAME TO creator_rows;"
      "CREATE VIEW creators AS SELECT id, name, bio, url, abs(-9223372036854775807 - 1) AS joined_at"
      " FROM creator_rows");
  auto records = load_all_packs(db_);
  ASSERT_TRUE(records) << debug_string(records.error());
  EXPECT_TRUE(records->empty());
  const std::vector<LogEntry> entries = recent_log_entries(logger_, 10);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message,
            "Reading the catalogue failed at the first row of the packs table: every row is left out of the "
            "catalogue.");
}

TEST_F(PackRecords, UpsertRefusesAnUnknownCreatorAndChangesNothing) {
  PackManifest manifest = manifest_with("stray");
  // No creator has this id, so the foreign key refuses the row.
  manifest.author.id = "nobody";
  auto written = upsert(manifest, PackListing{});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, ErrorCode::Database);
  EXPECT_EQ(written.error().message, kDatabaseMessage);
  auto records = load_all_packs(db_);
  ASSERT_TRUE(records);
  EXPECT_TRUE(records->empty());
}

}  // namespace
}  // namespace tamber
