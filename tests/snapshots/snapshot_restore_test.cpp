/*
 * Runs restore_snapshot against a test state and a recording platform, then checks the outcome,
 * the stored documents, the files, the log and the database rows. A test stores a record, sets up
 * what the apply would have changed, and restores; documents go back through the state, wallpaper
 * and theme changes through the platform, which notes its calls in order. Entries are undone from
 * last to first but reported in stored order. The tests also tie the snapshot's status to the
 * record of the applied pack, which ends when its snapshot is restored and stays when nothing
 * could be put back.
 */
#include "snapshots/snapshot_restore.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logging/app_logger.h"
#include "snapshots/snapshot_store.h"
#include "support/installable_packs.h"
#include "support/snapshot_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::new_snapshot;

// The state and the platform are fresh for each test, since GoogleTest builds a new fixture object
// every time. Within one test they are shared, so platform calls, log lines and rows add up across
// several restores.
class SnapshotRestore : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }

  SnapshotRecord stored(std::vector<SnapshotEntry> entries, bool sandboxed = false) {
    NewSnapshot snapshot = new_snapshot("aurora", std::move(entries));
    snapshot.sandboxed = sandboxed;
    return testing::store_snapshot(state(), snapshot);
  }
  // For restores that should give an outcome, even a Failed one. An error is reported without
  // ending the test, and the default outcome returned then makes the later checks fail instead of
  // reading a value that isn't there. A test that expects an error calls restore_snapshot itself.
  RestoreOutcome restore(const SnapshotRecord& record) {
    Result<RestoreOutcome> outcome = restore_snapshot(state(), platform_, record);
    EXPECT_TRUE(outcome.has_value());
    return outcome ? *outcome : RestoreOutcome{};
  }
  // Looks at no more than 50 recent entries and keeps the logger's order, so back() is the last
  // matching line in that order.
  std::vector<std::string> log_lines(LogLevel level) {
    std::vector<std::string> lines;
    for (const LogEntry& entry : recent_log_entries(state().logger, 50)) {
      if (entry.level == level) lines.push_back(entry.message);
    }
    return lines;
  }
  // The summary serves twice: it is the entry's label in the outcome and the name in the
  // platform's "restore ..." call.
  static PlatformThemeEntry theme_change(std::string summary) {
    return PlatformThemeEntry{ThemeRestore{Platform::Windows, ThemeAspect::Accent, std::move(summary), BoxedJson()}};
  }

  testing::TestState test_;
  testing::RecordingSnapshotPlatform platform_;
};

// One document of each shape: appTheme has no previous text, so restoring it must delete the
// current document, while the other two must get their old text back.
const std::vector<SnapshotEntry> kDocuments{AppStateEntry{"desktopLayer", R"({"packId":null})"},
                                            AppStateEntry{"appTheme", std::nullopt},
                                            AppStateEntry{"stagedLibrary", R"({"entries":[]})"}};

TEST_F(SnapshotRestore, EveryEntryPutBackAnswersRestoredAndClearsTheAppliedPack) {
  testing::write_file(test_.root() / "sea.jpg", "jpg");
  // No backup is given, so the platform has to be handed the original image itself.
  std::vector<SnapshotEntry> entries{WallpaperEntry{(test_.root() / "sea.jpg").string(), std::nullopt}};
  entries.insert(entries.end(), kDocuments.begin(), kDocuments.end());
  const SnapshotRecord record = stored(entries);
  testing::record_applied_pack(state(), "aurora", record.id);
  // Both documents are changed before the restore, so the checks below can't pass on values that
  // were there all along.
  testing::store_document(state(), "appTheme", "{\"palette\":{}}");
  testing::store_document(state(), "desktopLayer", "changed");

  const RestoreOutcome outcome = restore(record);
  EXPECT_EQ(outcome.status, RestoreStatus::Restored);
  // Labels appear in the order of the stored entries, although the undo itself runs backwards.
  EXPECT_EQ(outcome.restored, (std::vector<std::string>{"Desktop wallpaper", "Desktop layer widgets and overlays",
                                                        "Tamber colours and fonts", "Cursor, sound and icon library"}));
  EXPECT_TRUE(outcome.failed.empty());
  EXPECT_EQ(outcome.message, "Your setup from before \"Pack aurora\" has been restored.");
  EXPECT_EQ(platform_.wallpaper, test_.root() / "sea.jpg");
  EXPECT_EQ(testing::stored_document(state(), "desktopLayer"), R"({"packId":null})");
  EXPECT_EQ(testing::stored_document(state(), "appTheme"), std::nullopt);
  EXPECT_EQ(testing::stored_document(state(), "stagedLibrary"), R"({"entries":[]})");
  EXPECT_FALSE(testing::pack_is_applied(state(), "aurora"));
  // Loaded again from the database, because the record held above is a copy from before the
  // restore.
  const SnapshotRecord after = *load_snapshot(state(), record.id);
  EXPECT_EQ(after.restore_status, RestoreStatus::Restored);
  EXPECT_EQ(after.restored_at, "2026-12-13T17:35:12.345Z");
  EXPECT_EQ(log_lines(LogLevel::Info).back(), outcome.message);
}

TEST_F(SnapshotRestore, AGoneWallpaperLeavesTheRestPartlyRestored) {
  // Neither the image nor its copy exists. That entry fails alone and the three documents still go
  // back, which gives 3 of 4.
  std::vector<SnapshotEntry> entries{
      WallpaperEntry{(test_.root() / "gone.jpg").string(), (test_.root() / "gone-copy.jpg").string()}};
  entries.insert(entries.end(), kDocuments.begin(), kDocuments.end());
  const RestoreOutcome outcome = restore(stored(entries));
  EXPECT_EQ(outcome.status, RestoreStatus::PartiallyRestored);
  // The outcome puts the entry's label before the reason, while the error log below holds the
  // reason alone.
  EXPECT_EQ(outcome.failed,
            std::vector<std::string>{"Desktop wallpaper: Your previous wallpaper image is no longer on this PC."});
  EXPECT_EQ(outcome.message, "3 of 4 items were restored. The rest could not be put back.");
  EXPECT_EQ(log_lines(LogLevel::Error), std::vector<std::string>{"Your previous wallpaper image is no longer on this PC."});
}

// The backup lies in the snapshot's folder, which pruning or a deletion takes
// away: the desktop is given a copy among the wallpapers instead.
TEST_F(SnapshotRestore, TheBackupCopyServesWhenTheImageIsGoneAndOutlivesTheSnapshot) {
  // The backup path needs the record's id, so the snapshot is stored empty first. The entries are
  // then set on the record in memory only: restore_snapshot works from the record it is given, not
  // from the stored row.
  SnapshotRecord record = stored({});
  const std::filesystem::path backup = state().paths.snapshots / record.id / "previous-wallpaper.jpg";
  testing::write_file(backup, "jpg");
  record.entries = {WallpaperEntry{(test_.root() / "gone.jpg").string(), backup.string()}};
  const RestoreOutcome outcome = restore(record);
  EXPECT_EQ(outcome.status, RestoreStatus::Restored);
  const std::filesystem::path shown = state().paths.wallpapers / ("restored-" + record.id + ".jpg");
  EXPECT_EQ(platform_.calls, std::vector<std::string>{"set " + shown.string()});

  // Deleting is allowed here because no applied pack was recorded for this snapshot. The backup
  // goes with its folder, and the copy that the desktop shows must stay.
  ASSERT_TRUE(delete_snapshot(state(), record.id));
  EXPECT_FALSE(std::filesystem::exists(backup));
  EXPECT_EQ(testing::read_file(shown), "jpg");
}

TEST_F(SnapshotRestore, NoPreviousWallpaperIsRestoredByClearingIt) {
  // Stands for the wallpaper a pack set. The empty entry says there was none before, so going back
  // means one "clear" call and no image.
  platform_.wallpaper = test_.root() / "pack.bmp";
  EXPECT_EQ(restore(stored({WallpaperEntry{}}, /*sandboxed=*/false)).status, RestoreStatus::Restored);
  EXPECT_EQ(platform_.calls, std::vector<std::string>{"clear"});
  EXPECT_FALSE(platform_.wallpaper.has_value());
}

TEST_F(SnapshotRestore, ASimulatedWallpaperIsClearedWithoutThePlatform) {
  // In a sandboxed snapshot the wallpaper is only a document, so restoring deletes that document
  // and must not touch the real desktop.
  testing::store_document(state(), "sandboxWallpaper", R"("/sandbox/wallpaper/current.bmp")");
  EXPECT_EQ(restore(stored({WallpaperEntry{}}, /*sandboxed=*/true)).status, RestoreStatus::Restored);
  EXPECT_TRUE(platform_.calls.empty());
  EXPECT_EQ(testing::stored_document(state(), "sandboxWallpaper"), std::nullopt);
}

TEST_F(SnapshotRestore, UndoRunsNewestFirstSoTheOriginalValueWins) {
  // Two palettes of one pack: the first entry holds the original document, the
  // second the value the first palette left.
  testing::store_document(state(), "appTheme", "second");
  // Run backwards, appTheme goes from "second" to "first" to "original". Run forwards it would end
  // as "first", the value left halfway through the apply.
  const RestoreOutcome outcome = restore(stored({AppStateEntry{"appTheme", "original"}, theme_change("Accent one"),
                                                 AppStateEntry{"appTheme", "first"}, theme_change("Accent two")}));
  EXPECT_EQ(testing::stored_document(state(), "appTheme"), "original");
  EXPECT_EQ(platform_.calls, (std::vector<std::string>{"restore Accent two", "restore Accent one"}));
  EXPECT_EQ(outcome.restored, (std::vector<std::string>{"Tamber colours and fonts", "Accent one",
                                                        "Tamber colours and fonts", "Accent two"}));
}

TEST_F(SnapshotRestore, StagedFoldersGoOnlyFromInsideTheLibraryOrSandbox) {
  // Two folders may be removed, one under the sandbox's library and one under the real library;
  // the third holds a user's file and must survive.
  const fs::path staged = test_.paths().sandbox / "library" / "cursors" / "aurora";
  const fs::path library = test_.paths().library / "icons" / "aurora";
  const fs::path outside = test_.root() / "Documents" / "mine";
  testing::write_file(staged / "arrow.cur", "c");
  testing::write_file(library / "pc.ico", "i");
  testing::write_file(outside / "keep.txt", "k");
  const RestoreOutcome outcome = restore(stored({
      CreatedDirectoryEntry{staged.string(), "Staged cursors for Aurora"},
      CreatedDirectoryEntry{library.string(), "Staged icons for Aurora"},
      CreatedDirectoryEntry{(test_.root() / "never-made").string(), "Staged sounds for Aurora"},
      CreatedDirectoryEntry{outside.string(), "Outside"},
      CreatedDirectoryEntry{test_.paths().library.string(), "The library itself"},
      CreatedDirectoryEntry{(test_.paths().library / ".." / fs::relative(outside, test_.paths().root)).string(),
                            "Climbing"},
  }));
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_FALSE(fs::exists(library));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(test_.paths().library));
  EXPECT_EQ(outcome.status, RestoreStatus::PartiallyRestored);
  const std::string refusal = ": A recorded item pointed outside the Tamber library and was left alone.";
  EXPECT_EQ(outcome.failed, (std::vector<std::string>{"Outside" + refusal, "The library itself" + refusal,
                                                      "Climbing" + refusal}));
}

TEST_F(SnapshotRestore, NothingPutBackKeepsTheAppliedPack) {
  // Makes the platform refuse the theme change, which is the only entry, so nothing at all is put
  // back.
  platform_.restore_failure = new_app_error(ErrorCode::Internal, "A saved Windows theming change could not be read.");
  const SnapshotRecord record = stored({theme_change("Accent colour")});
  testing::record_applied_pack(state(), "aurora", record.id);
  const RestoreOutcome outcome = restore(record);
  EXPECT_EQ(outcome.status, RestoreStatus::Failed);
  EXPECT_EQ(outcome.message, "Nothing could be restored from this snapshot.");
  EXPECT_EQ(outcome.failed,
            std::vector<std::string>{"Accent colour: A saved Windows theming change could not be read."});
  // The pack's changes are still in place, so its record must stay, and with it the link to this
  // restore point.
  EXPECT_TRUE(testing::pack_is_applied(state(), "aurora"));
  EXPECT_EQ(load_snapshot(state(), record.id)->restore_status, RestoreStatus::Failed);
}

// The restore's status and the end of the applied record are written
// together: when the second cannot be written, neither is.
TEST_F(SnapshotRestore, AnAppliedRecordThatCannotBeEndedLeavesTheSnapshotUnrestored) {
  const SnapshotRecord record = stored({theme_change("Accent colour")});
  testing::record_applied_pack(state(), "aurora", record.id);
  // Deleting the applied record now fails after the entry has been handled. The call answers with
  // an error, and the status must be rolled back with it, or the snapshot would read as restored
  // while its pack still counts as applied.
  testing::break_table_writes(state(), "DELETE ON installed_packs");
  EXPECT_FALSE(restore_snapshot(state(), platform_, record));
  EXPECT_TRUE(testing::pack_is_applied(state(), "aurora"));
  EXPECT_EQ(load_snapshot(state(), record.id)->restore_status, RestoreStatus::NotRestored);
}

// Going back past another pack's restore point is kept on that pack's row,
// which outlives the snapshot restored; a snapshot taken after the restore
// point, or a restore that put nothing back, leaves the restore point true.
TEST_F(SnapshotRestore, GoingBackPastTheAppliedPacksRestorePointIsKeptOnItsRow) {
  struct Case {
    const char* name;
    const char* created_at;  // the restore point's is 17:35:12.345
    bool puts_back;
    std::int64_t restored_past;
  };
  // Restored_past becomes 1 only if the snapshot is older than the restore point and something was
  // put back. 17:00 lies before 17:35:12.345 and 18:00 after it; the last case is early enough but
  // restores nothing.
  constexpr Case kCases[] = {
      {"an earlier snapshot", "2026-12-13T17:00:00.000Z", true, 1},
      {"a later snapshot", "2026-12-13T18:00:00.000Z", true, 0},
      {"an earlier one that put nothing back", "2026-12-13T17:00:00.000Z", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      // The rounds share one database, so the rows of the round before are cleared. The inner
      // block releases the lock before the helpers below use the same database.
      auto db = state().db.lock();
      ASSERT_TRUE(db->execute("DELETE FROM installed_packs; DELETE FROM snapshots"));
    }
    const SnapshotRecord kept = testing::store_snapshot(state(), new_snapshot("orbital"));
    testing::record_applied_pack(state(), "orbital", kept.id);
    // This snapshot belongs to "aurora" while "orbital" is the applied pack, so restoring it must
    // mark the orbital row and not end it.
    const SnapshotRecord other = stored({theme_change("Accent colour")});
    {
      auto db = state().db.lock();
      // Both snapshots were created at the same clock time, so the second is moved earlier or
      // later directly in its row.
      auto moved = db->prepare("UPDATE snapshots SET created_at = ?1 WHERE id = ?2");
      ASSERT_TRUE(moved && moved->bind_all(c.created_at, other.id).run());
    }
    if (!c.puts_back) platform_.restore_failure = new_app_error(ErrorCode::Internal, "No.");
    // Loaded again so that the record carries the moved creation time; the one from stored() still
    // has the old time.
    restore(*load_snapshot(state(), other.id));
    // Cleared so that a failure set for one case can't reach the next.
    platform_.restore_failure.reset();
    ASSERT_TRUE(testing::pack_is_applied(state(), "orbital"));
    auto db = state().db.lock();
    auto mark = db->prepare("SELECT restored_past FROM installed_packs");
    // True only if the query ran and gave a row, so an error and an empty table both stop the test
    // here.
    ASSERT_TRUE(mark && mark->step().value_or(false));
    EXPECT_EQ(mark->column_int64(0).value(), c.restored_past);
  }
}

TEST_F(SnapshotRestore, UnreadableEntriesRestoreNothingAndSaySoWithAWarning) {
  const SnapshotRecord record = stored({});
  {
    auto db = state().db.lock();
    // The text is valid JSON with an unknown kind. The row can still be loaded and only its
    // entries are unreadable, so the restore has to report Failed instead of treating them as an
    // empty list with nothing to do.
    ASSERT_TRUE(db->prepare("UPDATE snapshots SET entries_json = '[{\"kind\":\"registry\"}]'")->run().has_value());
  }
  testing::record_applied_pack(state(), record.pack_id, record.id);
  const RestoreOutcome outcome = restore(*load_snapshot(state(), record.id));
  EXPECT_EQ(outcome.status, RestoreStatus::Failed);
  EXPECT_EQ(outcome.message, "Nothing could be restored from this snapshot.");
  EXPECT_TRUE(testing::pack_is_applied(state(), record.pack_id));  // its restore point is kept
  EXPECT_EQ(log_lines(LogLevel::Warn),
            std::vector<std::string>{"The saved changes of snapshot " + record.id +
                                     " could not be read, so none were put back."});
}

TEST_F(SnapshotRestore, RestoringTwiceRunsEveryEntryAgain) {
  const SnapshotRecord record = stored({theme_change("Accent colour")});
  restore(record);
  // Five seconds later the second restore must run again, although the snapshot already reads as
  // restored: one entry times two restores gives two calls, and the time moves from 12.345 to
  // 17.345 seconds.
  test_.clock().advance(std::chrono::seconds(5));
  restore(record);
  EXPECT_EQ(platform_.calls.size(), 2u);
  EXPECT_EQ(load_snapshot(state(), record.id)->restored_at, "2026-12-13T17:35:17.345Z");
}

}  // namespace
}  // namespace tamber
