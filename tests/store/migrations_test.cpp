/*
 * Checks how a database is brought to the current schema, version 2, and how its version is read
 * back. Each migration that is applied leaves a row in schema_migrations, and later runs use the
 * recorded version to decide what is left to do. The tests build a starting state, such as an
 * empty file, a first-schema database, a foreign table or a newer version, then run the migrations
 * and inspect the tables. A run that fails must leave the schema as it found it, apart from the
 * record table.
 */
#include "store/migrations.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

using namespace std::chrono;

class Migrations : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_database(dir_ / "db");
    ASSERT_TRUE(opened) << debug_string(opened.error());
    db_.emplace(std::move(*opened));
  }

  std::vector<std::string> names_of(std::string_view type) {
    // The rowid order of sqlite_master is the order of creation here, so the expected lists also
    // fix the order in which the schema is built. The name filter hides SQLite's own objects, such
    // as the automatic indexes behind primary keys.
    auto statement = db_->prepare(
        "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> names;
    statement->bind_all(type);
    while (statement->step().value()) names.push_back(statement->column_text(0).value());
    return names;
  }

  Result<void> exec(std::string_view sql) { return db_->execute(sql); }

  testing::TempDir dir_;
  // The 345 milliseconds are there to show that the recorded time keeps them: it is stored as
  // "2026-12-13T17:00:00.345Z".
  ManualClock clock_{TimePoint(sys_days(year(2026) / December / 13) + hours(17) + milliseconds(345))};
  std::optional<Database> db_;
};

TEST_F(Migrations, NewFileGetsTheWholeSchemaAndARecordOfEachMigration) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  // The record table comes first because it has to exist before a migration can be recorded.
  EXPECT_EQ(names_of("table"),
            (std::vector<std::string>{"schema_migrations", "creators", "packs", "installed_packs",
                                      "installation_history", "snapshots", "favorites", "downloads", "app_settings",
                                      "app_state", "created_projects", "validation_reports"}));
  EXPECT_EQ(names_of("index"),
            (std::vector<std::string>{"idx_packs_origin", "idx_packs_downloads", "idx_packs_published",
                                      "idx_history_started", "idx_snapshots_created", "idx_validation_pack"}));
  auto rows = db_->prepare("SELECT version, name, applied_at FROM schema_migrations");
  ASSERT_TRUE(rows->step().value());
  EXPECT_EQ(rows->column_int64(0).value(), 1);
  EXPECT_EQ(rows->column_text(1).value(), "initial_schema");
  EXPECT_EQ(rows->column_text(2).value(), "2026-12-13T17:00:00.345Z");
  ASSERT_TRUE(rows->step().value());
  EXPECT_EQ(rows->column_int64(0).value(), 2);
  EXPECT_EQ(rows->column_text(1).value(), "restored_past_restore_point");
  EXPECT_FALSE(rows->step().value());
}

// A database of the first schema gains the applied pack's mark, set where its
// snapshots already show a restore past the restore point.
TEST_F(Migrations, AnAppliedPackOfTheFirstSchemaKeepsARestorePastItsRestorePoint) {
  struct Case {
    const char* name;
    const char* earlier_restored_at;  // the restore point is from 17:00
    const char* earlier_status;
    std::int64_t restored_past;
  };
  // The applied pack's restore point dates from 17:00. A restore of the earlier snapshot at 18:00
  // went past it and sets the mark to 1, even if it was partial; one at 16:30 came before it and
  // gives 0. A failed restore gives 0 whatever its time.
  constexpr Case kCases[] = {
      {"restored since", "2026-12-13T18:00:00.000Z", "restored", 1},
      {"partly restored since", "2026-12-13T18:00:00.000Z", "partiallyRestored", 1},
      {"a restore that put nothing back", "2026-12-13T18:00:00.000Z", "failed", 0},
      {"restored before", "2026-12-13T16:30:00.000Z", "restored", 0},
  };
  int folder = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case, so that every one starts from an empty file and is built
    // up to the first schema.
    auto opened = open_database(dir_ / "first-schema" / std::to_string(++folder));
    ASSERT_TRUE(opened) << debug_string(opened.error());
    Database& db = *opened;
    // The record table is made by hand and given a row for version 1. Without that row the run
    // would start at the first migration and fail on tables that already exist.
    ASSERT_TRUE(db.execute("CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                           "applied_at TEXT NOT NULL)"));
    ASSERT_TRUE(db.execute(schema_migrations().front().sql));
    ASSERT_TRUE(db.execute(
        "INSERT INTO schema_migrations VALUES (1, 'initial_schema', 't');"
        "INSERT INTO creators (id, name, joined_at) VALUES ('c', 'C', 't');"
        "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at, "
        "updated_at) VALUES ('p', 'bundled', '{}', 'P', '1.0.0', 'd', 'c', 't', 't');"
        "INSERT INTO installed_packs (pack_id, installed_at, pack_version, snapshot_id, status) "
        "VALUES ('p', 't', '1.0.0', 'kept', 'applied')"));
    // The 'kept' snapshot is the one that installed_packs names as the restore point. The
    // 'earlier' one belongs to another pack, so the mark has to depend on times and not on the
    // pack. The parameters stand in reverse order in the last row: ?1 is the restore time and ?2
    // the status.
    auto snapshots = db.prepare(
        "INSERT INTO snapshots (id, created_at, pack_id, pack_name, pack_version, label, status, restore_status, "
        "restored_at) VALUES ('kept', '2026-12-13T17:00:00.000Z', 'p', 'P', '1.0.0', 'l', 'complete', "
        "'notRestored', NULL), ('earlier', '2026-12-13T16:00:00.000Z', 'o', 'O', '1.0.0', 'l', 'complete', ?2, ?1)");
    ASSERT_TRUE(snapshots && snapshots->bind_all(c.earlier_restored_at, c.earlier_status).run());

    ASSERT_TRUE(run_migrations(db, clock_));
    EXPECT_EQ(read_schema_version(db), 2u);
    auto mark = db.prepare("SELECT restored_past FROM installed_packs");
    ASSERT_TRUE(mark && mark->step().value_or(false));
    EXPECT_EQ(mark->column_int64(0).value(), c.restored_past);
  }
}

TEST_F(Migrations, SecondRunAppliesNothing) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  ASSERT_TRUE(run_migrations(*db_, clock_));
  EXPECT_EQ(read_schema_version(*db_), 2u);
}

TEST_F(Migrations, ExistingTablesWithoutARecordFailAndLeaveNothingBehind) {
  // This table clashes with one that the first migration creates, and there is no record to say
  // that it is already there.
  ASSERT_TRUE(exec("CREATE TABLE favorites (pack_id TEXT PRIMARY KEY, created_at TEXT NOT NULL)"));
  auto ran = run_migrations(*db_, clock_);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().code, ErrorCode::Database);
  EXPECT_EQ(ran.error().message, "The local application database could not be updated.");
  // The schema creates creators and packs ahead of favorites, so their absence shows that the
  // failed migration was rolled back as a whole. The record table stays because it is made outside
  // that migration.
  EXPECT_EQ(names_of("table"), (std::vector<std::string>{"favorites", "schema_migrations"}));
  EXPECT_EQ(read_schema_version(*db_), 0u);
}

TEST_F(Migrations, UnreadableVersionCountsAsZero) {
  struct Case {
    const char* name;
    const char* insert;
  };
  // The version is read as an unsigned 32-bit number. Neither -1 nor 4294967296, one above the
  // largest, fits, and the second must not wrap around by chance.
  constexpr Case kCases[] = {
      {"negative", "INSERT INTO schema_migrations VALUES (-1, 'x', 't')"},
      {"beyond 32 bits", "INSERT INTO schema_migrations VALUES (4294967296, 'x', 't')"},
  };
  ASSERT_TRUE(run_migrations(*db_, clock_));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The valid rows go first, so that the bad one is the sole version on record.
    ASSERT_TRUE(exec("DELETE FROM schema_migrations"));
    ASSERT_TRUE(exec(c.insert));
    EXPECT_EQ(read_schema_version(*db_), 0u);
    // Version 0 makes the run start from the first migration, which then fails because its tables
    // are already there.
    auto ran = run_migrations(*db_, clock_);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().code, ErrorCode::Database);
  }
}

TEST_F(Migrations, NewerVersionIsRefusedAndNothingIsWritten) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  // The records are now 1, 2 and 7, and the highest counts as the version, not the number of rows.
  ASSERT_TRUE(exec("INSERT INTO schema_migrations VALUES (7, 'future', 't')"));
  const auto ran = run_migrations(*db_, clock_);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().code, ErrorCode::Database);
  EXPECT_EQ(ran.error().message, "This database was made by a newer version of Tamber.");
  EXPECT_EQ(ran.error().hint, "Install the newer version of Tamber again; the database was left as it is.");
  EXPECT_EQ(ran.error().log_detail, "schema version 7 is newer than version 2, the newest this program knows");
  EXPECT_EQ(read_schema_version(*db_), 7u);
  EXPECT_EQ(db_->changes(), 1);  // the last change is still the test's own insert
}

TEST_F(Migrations, ForeignKeysAndChecksHold) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  ASSERT_TRUE(exec("INSERT INTO creators (id, name, joined_at) VALUES ('c', 'C', 't')"));
  ASSERT_TRUE(exec(
      "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at, "
      "updated_at) VALUES ('p', 'bundled', '{}', 'P', '1.0.0', 'd', 'c', 't', 't')"));
  ASSERT_TRUE(exec("INSERT INTO favorites VALUES ('p', 't')"));
  ASSERT_TRUE(exec("INSERT INTO installed_packs (pack_id, installed_at, pack_version, status) "
                   "VALUES ('p', 't', '1.0.0', 'installed')"));
  // The pack still refers to this creator, so the foreign key blocks the deletion.
  EXPECT_FALSE(exec("DELETE FROM creators WHERE id = 'c'"));
  // The same columns as the accepted pack above, but with 'downloaded' as its origin, a value that
  // the table does not allow.
  EXPECT_FALSE(exec(
      "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at, "
      "updated_at) VALUES ('q', 'downloaded', '{}', 'Q', '1.0.0', 'd', 'c', 't', 't')"));
  // Unlike a creator, a pack can be deleted while rows refer to it: its favorite and its installed
  // record go with it.
  ASSERT_TRUE(exec("DELETE FROM packs WHERE id = 'p'"));
  auto left = db_->prepare("SELECT (SELECT COUNT(*) FROM favorites) + (SELECT COUNT(*) FROM installed_packs)");
  ASSERT_TRUE(left->step().value());
  // Counts cannot be negative, so a sum of 0 means that both tables are empty.
  EXPECT_EQ(left->column_int64(0).value(), 0);
}

}  // namespace
}  // namespace tamber
