/*
 * Covers the favourite mark and the reading of favourite and installed ids, both against a
 * migrated in-memory database. Toggling needs a row in packs first, because favorites refers to it
 * by foreign key; insert_packs supplies "a" and "b". The tests then count rows directly or read
 * them through load_pack_id_sets.
 */
#include "catalogue/favorites.h"

#include <gtest/gtest.h>

#include "catalogue/pack_id_sets.h"
#include "support/migrated_database.h"

namespace tamber {
namespace {

constexpr std::string_view kNow = "2026-09-01T10:00:00.000Z";

// A creator and two bare pack rows, enough for the foreign keys.
void insert_packs(Database& db) {
  auto done = db.execute(
      "INSERT INTO creators (id, name, joined_at) VALUES ('c', 'C', '2026-01-01T00:00:00.000Z');"
      "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at,"
      " updated_at) VALUES ('a', 'imported', '{}', 'A', '1.0.0', '', 'c', '', ''),"
      " ('b', 'imported', '{}', 'B', '1.0.0', '', 'c', '', '');");
  // The streamed message is evaluated on failure alone, so error() is not called on a success. A
  // failure here returns from this helper, not from the test that called it.
  ASSERT_TRUE(done) << debug_string(done.error());
}

std::int64_t favorite_rows(Database& db) {
  auto statement = db.prepare("SELECT COUNT(*) FROM favorites");
  // The statement must be stepped before its column is read; COUNT(*) yields one row even for an
  // empty table.
  EXPECT_TRUE(statement && *statement->step());
  return *statement->column_int64(0);
}

TEST(ToggleFavorite, AddsThenRemovesTheMark) {
  Database db = testing::migrated_memory_database();
  insert_packs(db);
  // The result tells the new state: true once the mark is set, false once it is removed.
  EXPECT_EQ(toggle_favorite(db, "a", kNow), true);
  EXPECT_EQ(favorite_rows(db), 1);
  EXPECT_EQ(load_pack_id_sets(db)->favorites, (PackIdSet{"a"}));
  EXPECT_EQ(toggle_favorite(db, "a", kNow), false);
  EXPECT_EQ(favorite_rows(db), 0);
}

TEST(ToggleFavorite, UnknownPackFailsOnTheForeignKeyAndChangesNothing) {
  Database db = testing::migrated_memory_database();
  insert_packs(db);
  const auto outcome = toggle_favorite(db, "not-a-pack", kNow);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Database);
  EXPECT_EQ(outcome.error().message, "The local application database could not be updated.");
  EXPECT_EQ(favorite_rows(db), 0);
}

TEST(LoadPackIdSets, ReadsFavouritesAndTheAppliedPack) {
  Database db = testing::migrated_memory_database();
  insert_packs(db);
  ASSERT_TRUE(db.execute("INSERT INTO favorites VALUES ('a', 'x'), ('b', 'x');"
                         "INSERT INTO installed_packs (pack_id, installed_at, pack_version, status)"
                         " VALUES ('b', 'x', '1.0.0', 'applied');"));
  const auto sets = load_pack_id_sets(db);
  ASSERT_TRUE(sets);
  EXPECT_EQ(sets->favorites, (PackIdSet{"a", "b"}));
  EXPECT_EQ(sets->installed, (PackIdSet{"b"}));
}

TEST(LoadPackIdSets, FailsWithTheDatabaseErrorWhenATableCannotBeRead) {
  Database db = testing::migrated_memory_database();
  // favorites can still be read, but the call reports the error instead of returning half of the
  // answer.
  ASSERT_TRUE(db.execute("DROP TABLE installed_packs"));
  const auto sets = load_pack_id_sets(db);
  ASSERT_FALSE(sets);
  EXPECT_EQ(sets.error().code, ErrorCode::Database);
}

}  // namespace
}  // namespace tamber
