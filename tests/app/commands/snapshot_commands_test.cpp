/*
 * Runs the snapshot commands against stored snapshots and checks the answers together with what
 * remains on disk, in the app state and among the host's windows. A snapshot is a list of entries,
 * one for each thing to put back, and the tests pass its id to the other commands. Restoring is
 * recorded on the snapshot, and later calls depend on that: restoring the latest skips those
 * already restored. Time comes from the test clock, so snapshots made without advancing it share a
 * timestamp.
 */
#include "app/commands/snapshot_commands.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "json/value.h"
#include "snapshots/snapshot_store.h"
#include "support/command_fixture.h"
#include "support/repeat_text.h"
#include "support/snapshot_fixtures.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SnapshotCommands : public testing::CommandTest {
 protected:
  AppState& state() { return test_.state(); }
  // The `sandboxed` flag affects more than the listing: for the same empty wallpaper entry, the
  // plan speaks of a simulated wallpaper when it is true and of the real desktop when it is false.
  SnapshotRecord stored(std::vector<SnapshotEntry> entries = {}, bool sandboxed = true) {
    NewSnapshot snapshot = testing::new_snapshot("aurora", std::move(entries));
    snapshot.sandboxed = sandboxed;
    return testing::store_snapshot(state(), snapshot);
  }
  // Compares text, not values. `dump` writes the keys sorted and without spaces, so a reply
  // matches only with code, hint and message in that order.
  void expect_error(const CommandReply& reply, const char* code, const char* message, const Json& hint = nullptr) {
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    EXPECT_EQ(reply.json, Json({{"code", code}, {"hint", hint}, {"message", message}}).dump()) << reply.json;
  }
};

TEST_F(SnapshotCommands, ListAnswersSummariesNewestFirstWithTheirKeysInOrder) {
  EXPECT_EQ(answer("snapshots_list"), Json::array());
  const SnapshotRecord older = stored({WallpaperEntry{}});
  // Not sandboxed, with an original image that does not exist and no saved copy, so this snapshot
  // must be listed as damaged. The older one has no image to miss and stays complete.
  const SnapshotRecord newer = stored({WallpaperEntry{"/gone/sea.jpg", std::nullopt}}, false);
  const CommandReply reply = call("snapshots_list");
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved);
  // Cuts the array after its first object: in `[{"a":1},{"b":2}]` the separator is found at 7, and
  // 8 characters leave `[{"a":1}`. With a single object, the search result wraps to 0 and the
  // empty text fails the comparison.
  EXPECT_EQ(reply.json.substr(0, reply.json.find("},{") + 1),
            R"([{"id":")" + newer.id +
                R"(","createdAt":"2026-12-13T17:35:12.345Z","packId":"aurora","packName":"Pack aurora",)"
                R"("packVersion":"1.0.0","label":"Before Pack aurora","sandboxed":false,"components":[],)"
                R"("items":["Desktop wallpaper"],"log":["Snapshot created before applying the pack."],)"
                R"("status":"damaged","restoreStatus":"notRestored","restoredAt":null,"sizeBytes":0,"sizeDisplay":"0 B"})");
  const Json list = *parse_json_value(reply.json);
  EXPECT_EQ(list[1]["id"], older.id);
  EXPECT_EQ(list[1]["status"], "complete");
  // Fetching one snapshot gives the same object as its place in the list.
  EXPECT_EQ(answer("snapshot_get", {{"snapshotId", older.id}}), list[1]);
}

TEST_F(SnapshotCommands, PruningTwentyFiveLeavesTwentyAndTheRestorePoint) {
  std::vector<std::string> ids;
  for (int i = 0; i < 25; ++i) {
    ids.push_back(stored().id);
    // Gives each snapshot its own time, so the ids run from oldest to newest.
    test_.clock().advance(std::chrono::milliseconds(1));
  }
  // Index 2 is among the five oldest, outside the newest 20 (indexes 5 to 24), so age alone would
  // have it pruned.
  testing::record_applied_pack(state(), "aurora", ids[2]);
  ASSERT_TRUE(prune_snapshots(state(), 20).has_value());
  // Four of the five oldest are deleted and the restore point is kept on top of the limit: 25 - 4
  // = 21.
  EXPECT_EQ(answer("snapshots_list").size(), 21u);

  // Deleting by hand obeys the same protection as pruning, but says so with an error instead of
  // passing over the snapshot.
  expect_error(call("snapshot_delete", {{"snapshotId", ids[2]}}), "conflict",
               "This snapshot is the restore point for the pack you have applied.",
               "Restore or uninstall that pack first, then delete the snapshot.");
  EXPECT_EQ(answer("snapshots_list").size(), 21u);
}

TEST_F(SnapshotCommands, DeleteTakesOnlyASnapshotIdAndRemovesNothingElse) {
  const SnapshotRecord record = stored();
  testing::write_file(test_.paths().root / "x" / "keep.txt", "keep");
  // Joined to the snapshots folder as paths, these would lead to a neighbouring folder, to the
  // snapshots folder itself, and out of it again through an existing snapshot.
  for (const std::string& id : {std::string("../x"), record.id + "/..", record.id + "/../../x"}) {
    SCOPED_TRACE(id);
    // A malformed id answers null just as a real deletion does, so only the files checked below
    // show that nothing was removed.
    EXPECT_EQ(answer("snapshot_delete", {{"snapshotId", id}}), Json());
    EXPECT_TRUE(fs::exists(test_.paths().snapshots / record.id));
    EXPECT_TRUE(fs::exists(test_.paths().root / "x" / "keep.txt"));
  }
  EXPECT_EQ(answer("snapshots_list").size(), 1u);
  EXPECT_EQ(answer("snapshot_delete", {{"snapshotId", record.id}}), Json());
  EXPECT_FALSE(fs::exists(test_.paths().snapshots / record.id));
  EXPECT_EQ(answer("snapshots_list"), Json::array());
}

// Ids are drawn in lower case. An upper-case id once passed as a snapshot id
// and, where the file system ignores case (here: a folder of that name stands
// for the restore point's), deleted the folder the restore-point check had
// not matched.
TEST_F(SnapshotCommands, AnUpperCaseIdNamesNoSnapshot) {
  // The id is given rather than drawn, so that it is certain to contain letters and its upper-case
  // form really differs.
  const auto record = create_snapshot(state(), "9f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2", testing::new_snapshot("aurora"));
  ASSERT_TRUE(record) << debug_string(record.error());
  testing::record_applied_pack(state(), "aurora", record->id);
  const std::string upper = "9F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2";
  testing::write_file(test_.paths().snapshots / upper / "previous-wallpaper.png", "png");

  const Json id = {{"snapshotId", upper}};
  // Reading, planning, renaming and restoring must each refuse the id by themselves, since each
  // takes it straight from the caller.
  expect_error(call("snapshot_get", id), "notFound", "That snapshot no longer exists.");
  expect_error(call("snapshot_plan", id), "notFound", "That snapshot no longer exists.");
  expect_error(call("snapshot_rename", {{"snapshotId", upper}, {"label", "New"}}), "notFound",
               "That snapshot no longer exists.");
  expect_error(call("snapshot_restore", id), "notFound", "That snapshot no longer exists.");
  // As for any id that names no snapshot, deleting it changes nothing.
  EXPECT_EQ(answer("snapshot_delete", id), Json());

  EXPECT_TRUE(fs::exists(test_.paths().snapshots / upper / "previous-wallpaper.png"));
  EXPECT_TRUE(fs::exists(test_.paths().snapshots / record->id));
  // The lower-case snapshot must be untouched as well: its label, its restore status and the
  // applied pack show that no command matched it while ignoring case.
  const Json kept = answer("snapshot_get", {{"snapshotId", record->id}});
  EXPECT_EQ(kept["label"], "Before Pack aurora");
  EXPECT_EQ(kept["restoreStatus"], "notRestored");
  EXPECT_TRUE(testing::pack_is_applied(state(), "aurora"));
}

TEST_F(SnapshotCommands, RenameChecksTheLabelAndStoresItTrimmed) {
  const SnapshotRecord record = stored();
  EXPECT_EQ(answer("snapshot_rename", {{"snapshotId", record.id}, {"label", "  a"}})["label"], "a");
  const std::string eighty = testing::repeat("x", 80);
  // Exactly 80 characters is still allowed; the next call adds one more and is refused.
  EXPECT_EQ(answer("snapshot_rename", {{"snapshotId", record.id}, {"label", eighty}})["label"], eighty);
  expect_error(call("snapshot_rename", {{"snapshotId", record.id}, {"label", eighty + "y"}}), "manifestInvalid",
               "'label' is longer than the 80 character limit.");
  // The length is checked before trimming: this label has 82 characters and is refused, although
  // 80 would remain.
  expect_error(call("snapshot_rename", {{"snapshotId", record.id}, {"label", " " + eighty + " "}}),
               "manifestInvalid", "'label' is longer than the 80 character limit.");
  // Emptiness is judged after trimming, so a label of three spaces counts as empty.
  expect_error(call("snapshot_rename", {{"snapshotId", record.id}, {"label", "   "}}), "manifestInvalid",
               "'label' must not be empty.");
  expect_error(call("snapshot_rename", {{"snapshotId", "missing"}, {"label", "New"}}), "notFound",
               "That snapshot no longer exists.");
  // The refused renames left the last accepted label in place.
  EXPECT_EQ(answer("snapshot_get", {{"snapshotId", record.id}})["label"], eighty);
}

TEST_F(SnapshotCommands, PlanDescribesEachEntryAndWhatIsGone) {
  // One entry for each wording. Neither wallpaper file exists, so that entry gets no step and
  // appears under `unavailable`. An absent value becomes "Clear", a stored value "Restore", and a
  // created directory "Remove" followed by its own description.
  const SnapshotRecord damaged = stored({WallpaperEntry{"/gone/sea.jpg", "/gone/copy.jpg"},
                                         AppStateEntry{"appTheme", std::nullopt},
                                         AppStateEntry{"desktopLayer", "{}"},
                                         CreatedDirectoryEntry{"/lib/x", "Staged cursors for Aurora"}},
                                        false);
  EXPECT_EQ(answer("snapshot_plan", {{"snapshotId", damaged.id}}),
            Json({{"snapshotId", damaged.id},
                  {"packName", "Pack aurora"},
                  {"steps",
                   {"Clear: Tamber colours and fonts", "Restore: Desktop layer widgets and overlays",
                    "Remove: Staged cursors for Aurora"}},
                  {"status", "damaged"},
                  {"unavailable", {"Desktop wallpaper"}}}));
  // An empty wallpaper entry means that no wallpaper was set. It is a valid thing to return to, so
  // it gets a step and is not reported as unavailable.
  const SnapshotRecord simulated = stored({WallpaperEntry{}});
  EXPECT_EQ(answer("snapshot_plan", {{"snapshotId", simulated.id}})["steps"],
            Json({"Clear the simulated wallpaper"}));
  const SnapshotRecord real = stored({WallpaperEntry{}}, false);
  EXPECT_EQ(answer("snapshot_plan", {{"snapshotId", real.id}})["steps"],
            Json({"Restore the desktop to having no wallpaper set"}));
  expect_error(call("snapshot_plan", {{"snapshotId", "missing"}}), "notFound", "That snapshot no longer exists.");
}

TEST_F(SnapshotCommands, RestoreWithAGoneWallpaperIsPartialAndClosesTheLayer) {
  // The layer has to be open beforehand, or there would be no close to observe after the restore.
  host_.add_window("desktop-layer");
  // The entry that fails comes first, which shows that a failure does not stop the three after it.
  // They are restored, and the message counts 3 of 4.
  const SnapshotRecord record = stored({WallpaperEntry{"/gone/sea.jpg", "/gone/previous-wallpaper.jpg"},
                                        AppStateEntry{"desktopLayer", std::nullopt},
                                        AppStateEntry{"appTheme", std::nullopt},
                                        AppStateEntry{"stagedLibrary", std::nullopt}},
                                       false);
  EXPECT_EQ(answer("snapshot_restore", {{"snapshotId", record.id}}),
            Json({{"snapshotId", record.id},
                  {"status", "partiallyRestored"},
                  {"restored",
                   {"Desktop layer widgets and overlays", "Tamber colours and fonts", "Cursor, sound and icon library"}},
                  {"failed", {"Desktop wallpaper: Your previous wallpaper image is no longer on this PC."}},
                  {"message", "3 of 4 items were restored. The rest could not be put back."}}));
  EXPECT_EQ(host_.closed_windows(), std::vector<std::string>{"desktop-layer"});
  // The partial result is also saved on the snapshot, not only returned by the call.
  EXPECT_EQ(answer("snapshot_get", {{"snapshotId", record.id}})["restoreStatus"], "partiallyRestored");
  expect_error(call("snapshot_restore", {{"snapshotId", "missing"}}), "notFound", "That snapshot no longer exists.");
}

TEST_F(SnapshotCommands, RestoreLatestTakesTheNewestNotYetRestored) {
  const char* nothing = "There is no previous setup to restore.";
  const char* hint = "A snapshot is saved automatically each time you apply a pack.";
  expect_error(call("snapshot_restore_latest"), "notFound", nothing, hint);
  const SnapshotRecord first = stored();
  const SnapshotRecord second = stored();  // same millisecond: creation order decides
  // The first call marks `second` as restored, so the same call then reaches `first`. Without that
  // mark it would restore `second` over and over.
  EXPECT_EQ(answer("snapshot_restore_latest")["snapshotId"], second.id);
  EXPECT_EQ(answer("snapshot_restore_latest")["snapshotId"], first.id);
  // Once each snapshot has been restored, the answer is the same as when none exist, although both
  // are still stored.
  expect_error(call("snapshot_restore_latest"), "notFound", nothing, hint);
}

}  // namespace
}  // namespace tamber
