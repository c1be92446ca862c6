/*
 * Sends the list, get, validate and delete commands for creator projects and compares the replies
 * with the project folder on disk, the created_projects row and the packs entry. A typical test
 * creates a project, alters one of those places directly, then sends a command. Direct SQL sits in
 * a short block that lets go of the database before the next command, or comes after the last one.
 * Request ids derive from the names, so "Short Lived" becomes short-lived.
 */
#include "creator/creator_project.h"

#include <gtest/gtest.h>

#include "catalogue/pack_record.h"
#include "support/creator_fixture.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class CreatorProjects : public testing::CreatorTest {};

TEST_F(CreatorProjects, ListShowsTheLatestSavedFirst) {
  EXPECT_EQ(answer("creator_list"), Json::array());
  create("Older");
  // The clock has to move between saves for the order to be decided: older is created at 0 s,
  // newer at 1 s, and older is saved again at 2 s, which puts it first.
  test_.clock().advance(std::chrono::seconds(1));
  create("Newer");
  test_.clock().advance(std::chrono::seconds(1));
  Json older = answer("creator_get", {{"projectId", "older"}});
  older["manifest"]["description"] = "Saved last.";
  answer("creator_save", {{"projectId", "older"}, {"manifest", older["manifest"]}});

  const Json list = answer("creator_list");
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0]["id"], "older");
  EXPECT_EQ(list[1]["id"], "newer");
  std::vector<std::string> keys;
  for (const auto& [key, value] : list[0].items()) keys.push_back(key);
  std::ranges::sort(keys);
  // The exact set of keys in an entry, so adding or dropping a field fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"assetCount", "createdAt", "id", "lastExportAt", "lastExportName",
                                            "manifest", "name", "sizeBytes", "sizeDisplay", "updatedAt",
                                            "validation"}));
}

TEST_F(CreatorProjects, AFolderDeletedOutsideIsListedEmpty) {
  create("Vanished");
  fs::remove_all(folder_of("vanished"));
  const Json list = answer("creator_list");
  ASSERT_EQ(list.size(), 1U);
  // Count and size come from the folder as it is now, not from the row; a new project would show
  // one asset, its manifest.json.
  EXPECT_EQ(list[0]["assetCount"], 0);
  EXPECT_EQ(list[0]["sizeBytes"], 0);
  EXPECT_EQ(list[0]["sizeDisplay"], "0 B");
}

TEST_F(CreatorProjects, AnUnreadableRowIsLeftOutOfTheList) {
  create("Broken");
  create("Fine");
  {
    auto db = test_.state().db.lock();
    // A lone brace is unfinished JSON, so the row exists but its manifest cannot be parsed. The
    // list skips it, while asking by id gives a database error, not notFound.
    ASSERT_TRUE(db->execute("UPDATE created_projects SET manifest_json = '{' WHERE id = 'broken'"));
  }
  const Json list = answer("creator_list");
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0]["id"], "fine");
  expect_error(call("creator_get", {{"projectId", "broken"}}), "database",
               "The local application database could not be updated.");
}

TEST_F(CreatorProjects, DeleteRemovesFolderRowAndCatalogueEntryButKeepsReports) {
  create("Short Lived");
  const Json report = answer("creator_validate", {{"projectId", "short-lived"}});
  EXPECT_EQ(call("creator_delete", {{"projectId", "short-lived"}}), CommandReply::resolved("null"));
  EXPECT_FALSE(fs::exists(folder_of("short-lived")));
  EXPECT_EQ(answer("creator_list"), Json::array());
  EXPECT_EQ(load_pack_by_id(test_.state().db, "short-lived").error().code, ErrorCode::NotFound);
  const auto logged = test_.state().logger.recent(1);
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back().message, "Deleted the project \"Short Lived\".");

  // A later project of the same id starts with its own report; the deleted one's stay.
  EXPECT_EQ(create("Short Lived")["validation"], report);
  auto db = test_.state().db.lock();
  auto reports = db->prepare("SELECT count(*) FROM validation_reports WHERE pack_id = 'short-lived'");
  ASSERT_TRUE(reports);
  ASSERT_TRUE(reports->step().value_or(false));
  // Three reports: one from the first creation, one from creator_validate and one from the second
  // creation.
  EXPECT_EQ(reports->column_int64(0).value_or(-1), 3);
}

TEST_F(CreatorProjects, DeleteOfAMissingFolderStillRemovesTheRow) {
  create("Gone Folder");
  fs::remove_all(folder_of("gone-folder"));
  // A folder already gone counts as deleted, otherwise such a project would stay in the list.
  EXPECT_EQ(call("creator_delete", {{"projectId", "gone-folder"}}), CommandReply::resolved("null"));
  EXPECT_EQ(answer("creator_list"), Json::array());
}

TEST_F(CreatorProjects, UnknownIdsAreRefusedAndNothingIsDeleted) {
  create("Keeper");
  for (const char* command : {"creator_get", "creator_delete", "creator_validate", "creator_export"}) {
    SCOPED_TRACE(command);
    expect_error(call(command, {{"projectId", "nothing-here"}}), "notFound", "That project no longer exists.");
  }
  EXPECT_TRUE(fs::exists(folder_of("keeper") / "manifest.json"));
  EXPECT_EQ(answer("creator_list").size(), 1U);
}

// An older version, or a creation cut short, can leave a project whose id the
// catalogue holds for an imported pack: that pack's row, state and reports
// are never the project's to change.
TEST_F(CreatorProjects, AProjectLeavesAnotherPackOfItsIdAlone) {
  Json project = create("Twin")["manifest"];
  {
    // Creation made the packs row, so its origin is rewritten to pass for an imported pack.
    // Removing the report stored by creation lets the count of 0 at the end show that neither
    // refused command wrote one.
    auto db = test_.state().db.lock();
    ASSERT_TRUE(db->execute("UPDATE packs SET origin = 'imported', validation_state = 'valid' WHERE id = 'twin'"));
    ASSERT_TRUE(db->execute("DELETE FROM validation_reports WHERE pack_id = 'twin'"));
  }
  const std::string manifest_before = testing::read_file(folder_of("twin") / "manifest.json");
  project["description"] = "Changed.";
  const std::string taken = "The id \"twin\" already belongs to another pack in your library.";
  expect_error(call("creator_save", {{"projectId", "twin"}, {"manifest", project}}), "conflict", taken);
  expect_error(call("creator_validate", {{"projectId", "twin"}}), "conflict", taken);
  EXPECT_EQ(testing::read_file(folder_of("twin") / "manifest.json"), manifest_before);

  // Deleting succeeds where save and validate are refused: the project goes, the packs row stays.
  EXPECT_EQ(call("creator_delete", {{"projectId", "twin"}}), CommandReply::resolved("null"));
  auto record = load_pack_by_id(test_.state().db, "twin");
  ASSERT_TRUE(record) << debug_string(record.error());
  EXPECT_EQ(record->origin, PackOrigin::Imported);
  auto db = test_.state().db.lock();
  auto reports = db->prepare("SELECT validation_state, (SELECT count(*) FROM validation_reports) FROM packs WHERE id = 'twin'");
  ASSERT_TRUE(reports);
  ASSERT_TRUE(reports->step().value_or(false));
  EXPECT_EQ(reports->column_text(0).value_or(""), "valid");
  EXPECT_EQ(reports->column_int64(1).value_or(-1), 0);
}

}  // namespace
}  // namespace tamber
