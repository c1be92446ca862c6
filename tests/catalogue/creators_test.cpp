/*
 * Exercises upsert_creator against a freshly migrated in-memory database. The tests write through
 * the function and read the row back with plain SQL, so a mistake in the write cannot be hidden by
 * matching code on the read side. The last test takes the table away to see the failure path.
 */
#include "catalogue/creators.h"

#include <gtest/gtest.h>

#include "support/migrated_database.h"

namespace tamber {
namespace {

struct StoredCreator {
  std::string name;
  std::optional<std::string> bio;
  std::optional<std::string> url;
  std::string joined_at;
};

// Expects a row with this id to exist. The checks are EXPECT rather than ASSERT because ASSERT
// returns without a value, which a function returning StoredCreator cannot do.
StoredCreator stored(Database& db, std::string_view id) {
  auto statement = db.prepare("SELECT name, bio, url, joined_at FROM creators WHERE id = ?1");
  EXPECT_TRUE(statement);
  statement->bind_all(id);
  EXPECT_TRUE(statement->step().value_or(false));
  return StoredCreator{statement->column_text(0).value(), statement->column_optional_text(1).value(),
                       statement->column_optional_text(2).value(), statement->column_text(3).value()};
}

TEST(UpsertCreator, WritesAbsentBioAndUrlAsNull) {
  Database db = testing::migrated_memory_database();
  ASSERT_TRUE(upsert_creator(db, {"tamber", "Tamber", std::nullopt, std::nullopt, "2026-08-10T09:00:00.000Z", 0}));
  const StoredCreator row = stored(db, "tamber");
  EXPECT_EQ(row.name, "Tamber");
  EXPECT_EQ(row.bio, std::nullopt);
  EXPECT_EQ(row.url, std::nullopt);
  EXPECT_EQ(row.joined_at, "2026-08-10T09:00:00.000Z");
}

TEST(UpsertCreator, SecondWriteReplacesNameBioAndUrlButKeepsJoinedAt) {
  Database db = testing::migrated_memory_database();
  ASSERT_TRUE(upsert_creator(db, {"fernhouse", "Fernhouse", "Warm desktops.", "https://fernhouse.example/",
                                  "2025-06-02T09:00:00.000Z", 0}));
  ASSERT_TRUE(upsert_creator(db, {"fernhouse", "Fern House", std::nullopt, "https://other.example/",
                                  "2027-01-01T00:00:00.000Z", 3}));
  const StoredCreator row = stored(db, "fernhouse");
  EXPECT_EQ(row.name, "Fern House");
  EXPECT_EQ(row.bio, std::nullopt);
  EXPECT_EQ(row.url, "https://other.example/");
  // The second call passed a 2027 date, yet the date of the first insert stays.
  EXPECT_EQ(row.joined_at, "2025-06-02T09:00:00.000Z");
}

TEST(UpsertCreator, ReportsTheDatabaseError) {
  Database db = testing::migrated_memory_database();
  // Tables that refer to others go first and creators last, so foreign keys do not stand in the
  // way of the drops.
  ASSERT_TRUE(db.execute("DROP TABLE favorites; DROP TABLE installed_packs; DROP TABLE packs; DROP TABLE creators"));
  auto written = upsert_creator(db, {"tamber", "Tamber", std::nullopt, std::nullopt, "2026-08-10T09:00:00.000Z", 0});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, ErrorCode::Database);
  EXPECT_EQ(written.error().message, "The local application database could not be updated.");
}

}  // namespace
}  // namespace tamber
