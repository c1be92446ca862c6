/*
 * Tests delete_pack, which removes a pack's folder where permitted and then its database rows. The
 * fixture puts a real folder on disk and a matching record in the database, so each test can check
 * both sides after the call. Refusals must leave both untouched. The folder tests settle which
 * directories may be erased: a pack's own folder below the imported root goes, while created
 * projects and paths that resolve elsewhere stay.
 */
#include "catalogue/pack_deletion.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "catalogue/pack_record.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so test_ and what it holds are not shared
// between tests.
class PackDeletion : public ::testing::Test {
 protected:
  // A stored pack with a folder holding one file.
  PackRecord store(std::string id, PackOrigin origin, fs::path folder) {
    PackRecord record = testing::pack_record(std::move(id));
    record.origin = origin;
    record.install_dir = folder.string();
    testing::write_file(folder / "manifest.json", "{}");
    testing::store_pack(test_.state(), record);
    return record;
  }

  void execute(std::string_view sql) {
    auto done = test_.state().db.lock()->execute(sql);
    ASSERT_TRUE(done) << debug_string(done.error());
  }

  std::int64_t count(std::string_view sql) {
    // Declared before the statement, so it is destroyed after it: the connection stays held until
    // the statement is gone.
    auto connection = test_.state().db.lock();
    auto statement = connection->prepare(sql);
    EXPECT_TRUE(statement && *statement->step());
    return *statement->column_int64(0);
  }

  bool pack_row_exists(std::string_view id) {
    return count(std::string("SELECT COUNT(*) FROM packs WHERE id = '") + std::string(id) + "'") == 1;
  }

  testing::TestState test_;
};

TEST_F(PackDeletion, RefusesABuiltInPackAndTouchesNothing) {
  // The folder really exists here, so the later check shows that the refusal comes before any file
  // is removed.
  const fs::path folder = test_.paths().bundled / "tamber-pack1";
  store("tamber-pack1", PackOrigin::Bundled, folder);
  const auto outcome = delete_pack(test_.state(), "tamber-pack1");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Conflict);
  EXPECT_EQ(outcome.error().message, "Bundled packs cannot be removed.");
  EXPECT_EQ(outcome.error().hint, "They are restored automatically each time Tamber starts.");
  EXPECT_TRUE(fs::exists(folder / "manifest.json"));
  EXPECT_TRUE(pack_row_exists("tamber-pack1"));
}

TEST_F(PackDeletion, UnknownPackIsNotFound) {
  const auto outcome = delete_pack(test_.state(), "nothing");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::NotFound);
  EXPECT_EQ(outcome.error().message, "That pack is not in your catalogue.");
}

TEST_F(PackDeletion, RefusesTheAppliedPackUntilItIsUninstalled) {
  const fs::path folder = test_.paths().imported / "mine";
  store("mine", PackOrigin::Imported, folder);
  // The status is "ok", not "applied", and the pack is still refused: deletion does not depend on
  // that particular status text.
  execute("INSERT INTO installed_packs (pack_id, installed_at, pack_version, status) VALUES ('mine', 'x', '1', 'ok')");
  const auto outcome = delete_pack(test_.state(), "mine");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Conflict);
  EXPECT_EQ(outcome.error().message, "This pack is currently applied.");
  EXPECT_EQ(outcome.error().hint, "Restore your previous setup first, then remove the pack.");
  EXPECT_TRUE(fs::exists(folder));

  // Emptying the table stands in for an uninstall; the same call that was refused then succeeds.
  execute("DELETE FROM installed_packs");
  EXPECT_TRUE(delete_pack(test_.state(), "mine"));
  EXPECT_FALSE(pack_row_exists("mine"));
}

TEST_F(PackDeletion, AFailedAppliedLookUpEndsTheCommandWithTheDatabaseError) {
  const fs::path folder = test_.paths().imported / "mine";
  store("mine", PackOrigin::Imported, folder);
  // Without this table it cannot be known whether the pack is applied. The command has to stop
  // there, before the folder or the row is touched, rather than take the failure for "not
  // applied".
  execute("DROP TABLE installed_packs");
  const auto outcome = delete_pack(test_.state(), "mine");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Database);
  EXPECT_EQ(outcome.error().message, "The local application database could not be updated.");
  EXPECT_TRUE(fs::exists(folder / "manifest.json"));
  EXPECT_TRUE(pack_row_exists("mine"));
}

TEST_F(PackDeletion, RemovesAnImportedPacksFolderRowsAndFavourite) {
  const fs::path folder = test_.paths().imported / "mine";
  store("mine", PackOrigin::Imported, folder);
  store("other", PackOrigin::Imported, test_.paths().imported / "other");
  // The second favourite shows that the deletion is limited to the given id: of two rows, one must
  // remain.
  execute("INSERT INTO favorites VALUES ('mine', 'x'), ('other', 'x')");
  ASSERT_TRUE(delete_pack(test_.state(), "mine"));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(test_.paths().imported / "other"));
  EXPECT_FALSE(pack_row_exists("mine"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM favorites"), 1);
}

// The origin matters as well as the place: for a created pack the row goes, but the project folder
// with its files stays.
TEST_F(PackDeletion, KeepsACreatedPacksProjectFolder) {
  const fs::path folder = test_.paths().created / "project-1";
  store("my-pack", PackOrigin::Created, folder);
  ASSERT_TRUE(delete_pack(test_.state(), "my-pack"));
  EXPECT_TRUE(fs::exists(folder / "manifest.json"));
  EXPECT_FALSE(pack_row_exists("my-pack"));
}

// In each case the deletion succeeds and the row goes, while the folder is left alone. A path that
// fails the containment check is thus skipped, not reported as an error.
TEST_F(PackDeletion, RemovesOnlyFoldersStrictlyInsideTheImportedFolder) {
  testing::TempDir elsewhere;
  struct Case {
    const char* name;
    fs::path folder;
  };
  // By its spelling this path lies inside the imported folder, but it resolves to
  // elsewhere/target. Comparing path text alone would accept it, as it would "x/..", which
  // resolves to the imported root itself.
  const fs::path link = test_.paths().imported / "link";
  const Case cases[] = {
      {"outside the data folders", elsewhere / "pack"},
      {"the imported folder itself", test_.paths().imported},
      {"a dot-dot path back to the root", test_.paths().imported / "x" / ".."},
      {"a link leading outside", link},
      {"the built-in folder", test_.paths().bundled / "x"},
  };
  testing::write_file(elsewhere / "target/keep.txt", "keep");
  fs::create_directory_symlink(elsewhere / "target", link);
  // "x" must exist, or the file system could not resolve "x/.." when the files below are written.
  fs::create_directories(test_.paths().imported / "x");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "pack-" + std::to_string(n++);
    PackRecord record = testing::pack_record(id);
    record.install_dir = c.folder.string();
    testing::write_file(test_.paths().imported / "sentinel.txt", "s");
    // The link's target already has its keep.txt, written before the loop.
    if (c.folder != link) testing::write_file(c.folder / "keep.txt", "keep");
    testing::store_pack(test_.state(), record);
    ASSERT_TRUE(delete_pack(test_.state(), id));
    // For the link case this check follows the link, so it also fails if the link itself was
    // removed.
    EXPECT_TRUE(fs::exists(c.folder / "keep.txt"));
    EXPECT_TRUE(fs::exists(test_.paths().imported / "sentinel.txt"));
    EXPECT_FALSE(pack_row_exists(id));
  }
  EXPECT_TRUE(fs::exists(elsewhere / "target/keep.txt"));
}

TEST_F(PackDeletion, AFolderAlreadyGoneIsNoError) {
  const fs::path folder = test_.paths().imported / "mine";
  store("mine", PackOrigin::Imported, folder);
  // Removes the folder behind the application's back; the row must still be deletable, or the pack
  // would be stuck in the catalogue.
  fs::remove_all(folder);
  EXPECT_TRUE(delete_pack(test_.state(), "mine"));
  EXPECT_FALSE(pack_row_exists("mine"));
}

TEST_F(PackDeletion, AFailedRowDeletionKeepsEveryRowAndASecondCallFinishes) {
  const fs::path folder = test_.paths().imported / "mine";
  store("mine", PackOrigin::Imported, folder);
  execute("INSERT INTO favorites VALUES ('mine', 'x')");
  // The trigger makes SQLite abort deletes from packs, which forces a failure after the folder
  // step.
  execute("CREATE TRIGGER refuse BEFORE DELETE ON packs BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const auto outcome = delete_pack(test_.state(), "mine");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Database);
  // The folder goes before the rows, so it is already missing when the row deletion fails. The
  // favourite survives along with the pack row: the rows go together or not at all. What remains
  // is a pack that can still be found and deleted again.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(pack_row_exists("mine"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM favorites"), 1);

  execute("DROP TRIGGER refuse");
  EXPECT_TRUE(delete_pack(test_.state(), "mine"));
  EXPECT_FALSE(pack_row_exists("mine"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM favorites"), 0);
}

// Called directly, the row step treats an unknown id as success, since a DELETE that matches
// nothing is no error in SQL. The NotFound answer comes from delete_pack.
TEST(DeletePackRows, AnIdWithoutRowsSucceeds) {
  testing::TestState test;
  EXPECT_TRUE(delete_pack_rows(test.state().db, "nothing"));
}

}  // namespace
}  // namespace tamber
