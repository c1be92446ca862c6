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
    auto statement = db_->prepare(
        "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> names;
    statement->bind_all(type);
    while (statement->step().value()) names.push_back(statement->column_text(0).value());
    return names;
  }

  Result<void> exec(std::string_view sql) { return db_->execute(sql); }

  testing::TempDir dir_;
  ManualClock clock_{TimePoint(sys_days(year(2026) / December / 13) + hours(17) + milliseconds(345))};
  std::optional<Database> db_;
};

TEST_F(Migrations, NewFileGetsTheWholeSchemaAndOneRecord) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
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
  EXPECT_FALSE(rows->step().value());
}

TEST_F(Migrations, SecondRunAppliesNothing) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  ASSERT_TRUE(run_migrations(*db_, clock_));
  EXPECT_EQ(read_schema_version(*db_), 1u);
}

TEST_F(Migrations, ExistingTablesWithoutARecordFailAndLeaveNothingBehind) {
  ASSERT_TRUE(exec("CREATE TABLE favorites (pack_id TEXT PRIMARY KEY, created_at TEXT NOT NULL)"));
  auto ran = run_migrations(*db_, clock_);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().code, ErrorCode::Database);
  EXPECT_EQ(ran.error().message, "The local application database could not be updated.");
  EXPECT_EQ(names_of("table"), (std::vector<std::string>{"favorites", "schema_migrations"}));
  EXPECT_EQ(read_schema_version(*db_), 0u);
}

TEST_F(Migrations, UnreadableVersionCountsAsZero) {
  struct Case {
    const char* name;
    const char* insert;
  };
  constexpr Case kCases[] = {
      {"negative", "INSERT INTO schema_migrations VALUES (-1, 'x', 't')"},
      {"beyond 32 bits", "INSERT INTO schema_migrations VALUES (4294967296, 'x', 't')"},
  };
  ASSERT_TRUE(run_migrations(*db_, clock_));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(exec("DELETE FROM schema_migrations"));
    ASSERT_TRUE(exec(c.insert));
    EXPECT_EQ(read_schema_version(*db_), 0u);
    auto ran = run_migrations(*db_, clock_);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().code, ErrorCode::Database);
  }
}

TEST_F(Migrations, NewerVersionIsRefusedAndNothingIsWritten) {
  ASSERT_TRUE(run_migrations(*db_, clock_));
  ASSERT_TRUE(exec("INSERT INTO schema_migrations VALUES (7, 'future', 't')"));
  const auto ran = run_migrations(*db_, clock_);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().code, ErrorCode::Database);
  EXPECT_EQ(ran.error().message, "This database was made by a newer version of Tamber.");
  EXPECT_EQ(ran.error().hint, "Install the newer version of Tamber again; the database was left as it is.");
  EXPECT_EQ(ran.error().log_detail, "schema version 7 is newer than version 1, the newest this program knows");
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
  EXPECT_FALSE(exec("DELETE FROM creators WHERE id = 'c'"));
  EXPECT_FALSE(exec(
      "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at, "
      "updated_at) VALUES ('q', 'downloaded', '{}', 'Q', '1.0.0', 'd', 'c', 't', 't')"));
  ASSERT_TRUE(exec("DELETE FROM packs WHERE id = 'p'"));
  auto left = db_->prepare("SELECT (SELECT COUNT(*) FROM favorites) + (SELECT COUNT(*) FROM installed_packs)");
  ASSERT_TRUE(left->step().value());
  EXPECT_EQ(left->column_int64(0).value(), 0);
}

}  // namespace
}  // namespace tamber
