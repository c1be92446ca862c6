/*
 * Covers the life of a snapshot: capturing the current setup, storing it, appending to it,
 * pruning, deleting, and clearing away folders that no row names. A snapshot is a database row
 * plus a folder of the same id, and the folder comes first: the capture copies the wallpaper into
 * it, then create_snapshot measures it and writes the row. Many tests therefore check both halves
 * after a failure, so that neither is left without the other. Failures are brought about through
 * dropped tables, blocked writes, a full disk and cut-off reads or writes, and the clock moves
 * only when a test advances it.
 */
#include "snapshots/snapshot_store.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "snapshots/snapshot_capture.h"
#include "snapshots/snapshot_queries.h"
#include "snapshots/snapshot_restore.h"
#include "support/file_size_limit.h"
#include "support/full_disk.h"
#include "support/installable_packs.h"
#include "support/snapshot_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::new_snapshot;
using testing::store_snapshot;

class SnapshotStore : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }
  fs::path folder_of(const std::string& id) { return test_.paths().snapshots / id; }
  // A load that fails for whatever reason reads as "no row", so this is meaningful only while the
  // snapshots table can be read.
  bool has_row(const std::string& id) { return load_snapshot(state(), id).has_value(); }

  testing::TestState test_;
};

TEST_F(SnapshotStore, CreateStoresTheRowAndItsFolderSize) {
  const std::string id = state().ids->new_id();
  // Written before the row exists, as a capture would do. The 2048 bytes must come back as
  // size_bytes.
  testing::write_file(folder_of(id) / "previous-wallpaper.png", std::string(2048, 'p'));
  NewSnapshot snapshot = new_snapshot("aurora", {AppStateEntry{"appTheme", "{\"palette\":null}"}});
  snapshot.components = {"wall", "accent"};
  snapshot.sandboxed = false;
  const SnapshotRecord created = *create_snapshot(state(), id, snapshot);
  EXPECT_EQ(created.size_bytes, 2048);
  EXPECT_EQ(created.log, std::vector<std::string>{"Snapshot created before applying the pack."});
  EXPECT_EQ(created.created_at, "2026-12-13T17:35:12.345Z");

  const SnapshotRecord loaded = *load_snapshot(state(), id);
  // Comparing whole records shows that what create_snapshot returned is what was stored; the lines
  // after it pin single values, which two equal but wrong records would not.
  EXPECT_EQ(loaded, created);
  EXPECT_EQ(loaded.components, (std::vector<std::string>{"wall", "accent"}));
  EXPECT_FALSE(loaded.sandboxed);
  EXPECT_EQ(loaded.restore_status, RestoreStatus::NotRestored);
  EXPECT_FALSE(loaded.restored_at.has_value());
}

TEST_F(SnapshotStore, ARowThatCannotBeStoredTakesItsFolderWithIt) {
  const std::string id = state().ids->new_id();
  testing::write_file(folder_of(id) / "previous-wallpaper.png", std::string(2048, 'p'));
  // The insert fails after the folder has been filled. Without a row nothing would name that
  // folder, so create_snapshot has to remove it itself.
  testing::break_table_writes(state(), "INSERT ON snapshots");
  const auto created = create_snapshot(state(), id, new_snapshot("aurora"), SnapshotProgress::InProgress);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().code, ErrorCode::Database);
  EXPECT_EQ(created.error().message, "The local application database could not be updated.");
  EXPECT_FALSE(fs::exists(folder_of(id)));
  EXPECT_FALSE(has_row(id));
}

TEST_F(SnapshotStore, ARowThatFindsTheDatabaseFullSaysSoAndLeavesNoFolder) {
  const std::string id = state().ids->new_id();
  testing::write_file(folder_of(id) / "previous-wallpaper.png", "png");
  // SQLite does not lower this limit below the current size, so the database keeps its pages but
  // can't grow.
  ASSERT_TRUE(state().db.lock()->execute("PRAGMA max_page_count = 1"));
  // 512 KiB of text does not fit into the pages already there, so the insert runs into the limit.
  NewSnapshot large = new_snapshot("aurora", {AppStateEntry{"appTheme", std::string(512 * 1024, 'x')}});
  const auto created = create_snapshot(state(), id, large, SnapshotProgress::InProgress);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().code, ErrorCode::Database);
  // The code is the same as for other database errors, but the user gets the cause and a hint they
  // can act on.
  EXPECT_EQ(created.error().message, "The disk is full.");
  EXPECT_EQ(created.error().hint, "Free some space on the disk, then try again.");
  EXPECT_FALSE(fs::exists(folder_of(id)));
}

TEST_F(SnapshotStore, AppendKeepsOrderAndAnEmptyListTouchesNothing) {
  const SnapshotRecord record = store_snapshot(state(), new_snapshot("p", {AppStateEntry{"appTheme", {}}}));
  // Two separate appends, so the second must add to the stored list and not replace what the first
  // one wrote.
  ASSERT_TRUE(append_snapshot_entries(state(), record.id, {CreatedDirectoryEntry{"/a", "A"}}).has_value());
  ASSERT_TRUE(append_snapshot_entries(state(), record.id, {CreatedDirectoryEntry{"/b", "B"}}).has_value());
  EXPECT_EQ(load_snapshot(state(), record.id)->entries,
            (std::vector<SnapshotEntry>{AppStateEntry{"appTheme", {}}, CreatedDirectoryEntry{"/a", "A"},
                                        CreatedDirectoryEntry{"/b", "B"}}));

  // With nothing to append the call succeeds even for an id that has no row. The same id with one
  // entry is NotFound, so changes are never dropped in silence.
  EXPECT_TRUE(append_snapshot_entries(state(), "no-such-snapshot", {}).has_value());
  const auto missing = append_snapshot_entries(state(), "no-such-snapshot", {CreatedDirectoryEntry{"/a", "A"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
  EXPECT_EQ(missing.error().message, "That snapshot no longer exists.");
}

TEST_F(SnapshotStore, InProgressIsMarkedInTheStatusColumnUntilComplete) {
  const std::string id = state().ids->new_id();
  ASSERT_TRUE(create_snapshot(state(), id, new_snapshot("p"), SnapshotProgress::InProgress).has_value());
  // The mark is what tells an install that was cut off from one that ended; marking the snapshot
  // complete must take it out of this list.
  EXPECT_EQ(*snapshots_in_progress(state()), std::vector<std::string>{id});
  ASSERT_TRUE(mark_snapshot_complete(state(), id).has_value());
  EXPECT_TRUE(snapshots_in_progress(state())->empty());
}

TEST_F(SnapshotStore, PruningKeepsTheLimitAndNeverCountsTheRestorePoint) {
  std::vector<std::string> ids;
  for (int i = 0; i < 25; ++i) {
    ids.push_back(store_snapshot(state(), new_snapshot("p")).id);
    // Snapshots 4 and 5 (the last pruned and the first kept) share one millisecond.
    if (i != 4) test_.clock().advance(std::chrono::milliseconds(1));
  }
  testing::record_applied_pack(state(), "applied", ids[0]);  // the oldest is the restore point
  // The restore point, index 0, is set aside before counting. Of the other 24 the newest 20 stay,
  // which are 5 to 24, and 1 to 4 go. If it were counted, index 5 would be lost as well.
  ASSERT_TRUE(prune_snapshots(state(), 20).has_value());
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    const bool kept = i == 0 || i >= 5;
    EXPECT_EQ(has_row(ids[i]), kept);
    EXPECT_EQ(fs::exists(folder_of(ids[i])), kept);
  }
}

TEST_F(SnapshotStore, EqualCreationTimesPruneInCreationOrder) {
  std::vector<std::string> ids;
  // The clock is not advanced, so all three share one creation time and only the order in which
  // they were stored can decide. With a limit of 1 the last one stays.
  for (int i = 0; i < 3; ++i) ids.push_back(store_snapshot(state(), new_snapshot("p")).id);
  ASSERT_TRUE(prune_snapshots(state(), 1).has_value());
  EXPECT_FALSE(has_row(ids[0]));
  EXPECT_FALSE(has_row(ids[1]));
  EXPECT_TRUE(has_row(ids[2]));
}

// An install cut off before its end leaves its snapshot "inProgress": the only
// record of what it changed. Pruning keeps it until it has been restored, and
// restoring the latest setup finds it.
TEST_F(SnapshotStore, PruningKeepsTheSnapshotOfAnInstallThatNeverEndedUntilRestored) {
  const std::string cut_off = state().ids->new_id();
  // Never marked complete, which is how a cut-off install leaves its snapshot. It is also the
  // oldest here, so by age alone it would be the first to go.
  ASSERT_TRUE(create_snapshot(state(), cut_off, new_snapshot("p"), SnapshotProgress::InProgress).has_value());
  test_.clock().advance(std::chrono::milliseconds(1));
  std::vector<std::string> later;
  for (int i = 0; i < 3; ++i) {
    later.push_back(store_snapshot(state(), new_snapshot("p")).id);
    test_.clock().advance(std::chrono::milliseconds(1));
  }
  // The limit of 1 is used up by later[2], and the unfinished snapshot is kept beside it.
  ASSERT_TRUE(prune_snapshots(state(), 1).has_value());
  EXPECT_TRUE(has_row(cut_off));
  EXPECT_FALSE(has_row(later[0]));
  EXPECT_FALSE(has_row(later[1]));
  EXPECT_TRUE(has_row(later[2]));

  // With the newer one gone, the unfinished snapshot is the latest that has not been restored.
  ASSERT_TRUE(delete_snapshot(state(), later[2]).has_value());
  const auto latest = load_latest_unrestored_snapshot(state());
  ASSERT_TRUE(latest.has_value()) << debug_string(latest.error());
  EXPECT_EQ(latest->id, cut_off);
  const auto restored = restore_snapshot(state(), *latest);
  ASSERT_TRUE(restored.has_value()) << debug_string(restored.error());
  // A newer snapshot takes the single place. Having been restored, the old one has lost its
  // protection and is pruned like others.
  store_snapshot(state(), new_snapshot("p"));
  ASSERT_TRUE(prune_snapshots(state(), 1).has_value());
  EXPECT_FALSE(has_row(cut_off));
}

TEST_F(SnapshotStore, DeletingTheRestorePointIsRefused) {
  const SnapshotRecord record = store_snapshot(state(), new_snapshot("applied"));
  testing::record_applied_pack(state(), "applied", record.id);
  // The refusal must come before anything is removed: the row and the folder are both checked
  // below, since losing either would leave the applied pack without a way back.
  const auto refused = delete_snapshot(state(), record.id);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, ErrorCode::Conflict);
  EXPECT_EQ(refused.error().message, "This snapshot is the restore point for the pack you have applied.");
  EXPECT_EQ(refused.error().hint, "Restore or uninstall that pack first, then delete the snapshot.");
  EXPECT_TRUE(has_row(record.id));
  EXPECT_TRUE(fs::exists(folder_of(record.id)));
}

TEST_F(SnapshotStore, DeletingRemovesFolderAndRowAndAnUnknownIdIsFine) {
  const SnapshotRecord record = store_snapshot(state(), new_snapshot("p"));
  ASSERT_TRUE(delete_snapshot(state(), record.id).has_value());
  EXPECT_FALSE(has_row(record.id));
  EXPECT_FALSE(fs::exists(folder_of(record.id)));
  // The id has the right form but no row. What the caller wants is already so, and deleting the
  // same snapshot twice is no error.
  EXPECT_TRUE(delete_snapshot(state(), "00000000-0000-4000-8000-00000000ffff").has_value());
}

TEST_F(SnapshotStore, DeletingNeverLeavesTheSnapshotsFolder) {
  const SnapshotRecord record = store_snapshot(state(), new_snapshot("p"));
  testing::write_file(test_.paths().root / "sibling" / "keep.txt", "keep");
  testing::write_file(test_.paths().snapshots / "x" / "keep.txt", "keep");
  // Joined to the snapshots folder, an empty id or "." names the folder itself and ".." its
  // parent. The form id/../id even leads back to a real snapshot, and a leading slash makes the
  // path absolute, which replaces the folder in front of it. "x" is a folder that exists but is no
  // snapshot. Each call succeeds and removes nothing.
  const std::string climbing[] = {"", ".", "..", "../sibling", "..\\sibling", record.id + "/..",
                                  record.id + "/../" + record.id, "x", "/" + record.id};
  for (const std::string& id : climbing) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(delete_snapshot(state(), id).has_value());
    EXPECT_TRUE(fs::exists(test_.paths().snapshots / record.id));
    EXPECT_TRUE(fs::exists(test_.paths().root / "sibling" / "keep.txt"));
    EXPECT_TRUE(fs::exists(test_.paths().snapshots / "x" / "keep.txt"));
    EXPECT_TRUE(has_row(record.id));
  }
}

TEST_F(SnapshotStore, ARestorePointCheckThatFailsKeepsTheSnapshot) {
  const SnapshotRecord record = store_snapshot(state(), new_snapshot("p"));
  testing::write_file(folder_of(record.id) / "previous-wallpaper.png", "png");
  // Without this table nobody can tell whether the snapshot is a restore point. The deletion must
  // stop with the error, because reading the failure as "not applied" could destroy the only way
  // back.
  ASSERT_TRUE(state().db.lock()->execute("DROP TABLE installed_packs"));
  const auto deleted = delete_snapshot(state(), record.id);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().code, ErrorCode::Database);
  EXPECT_TRUE(has_row(record.id));
  EXPECT_TRUE(fs::exists(folder_of(record.id) / "previous-wallpaper.png"));
}

TEST_F(SnapshotStore, ALinkInPlaceOfTheFolderIsLeftAlone) {
  const std::string id = "00000000-0000-4000-8000-0000000000aa";
  testing::write_file(test_.paths().root / "outside" / "keep.txt", "keep");
  // The name has the form of a snapshot id, but it is a link. Deleting through it would empty a
  // folder that lies elsewhere.
  fs::create_directory_symlink(test_.paths().root / "outside", folder_of(id));
  EXPECT_TRUE(delete_snapshot(state(), id).has_value());
  EXPECT_TRUE(fs::exists(test_.paths().root / "outside" / "keep.txt"));
}

// What an install cut off before its snapshot row existed left behind goes at
// the next start; nothing else under the snapshots folder does.
TEST_F(SnapshotStore, UnnamedSnapshotFoldersAreRemovedAndNothingElse) {
  const SnapshotRecord stored = store_snapshot(state(), new_snapshot("p"));
  testing::write_file(folder_of(stored.id) / "previous-wallpaper.png", "kept");
  // The only thing here that should go: a real folder with an id for a name and no row. It holds a
  // nested folder too, so the removal has to go all the way down.
  const std::string orphan = "00000000-0000-4000-8000-0000000000c1";
  testing::write_file(folder_of(orphan) / "previous-wallpaper.bmp", "half a pic");
  testing::write_file(folder_of(orphan) / "inner" / "deeper.txt", "gone too");
  // Its name has no id form, so it is not taken for a snapshot; the next one has the form but is a
  // file.
  testing::write_file(test_.paths().snapshots / "notes" / "mine.txt", "kept");
  testing::write_file(test_.paths().snapshots / "00000000-0000-4000-8000-0000000000f1", "a file, kept");
  // Links named like snapshots: to a folder outside, and to a folder inside.
  testing::write_file(test_.paths().root / "outside" / "keep.txt", "kept");
  const std::string link_out = "00000000-0000-4000-8000-0000000000d1";
  const std::string link_in = "00000000-0000-4000-8000-0000000000d2";
  fs::create_directory_symlink(test_.paths().root / "outside", folder_of(link_out));
  // This link has no row of its own but points to the folder of a stored snapshot. Following it
  // would delete a backup that is still needed.
  fs::create_directory_symlink(folder_of(stored.id), folder_of(link_in));

  // The answer lists the ids that were removed, so it also shows that nothing else was taken for
  // an orphan.
  EXPECT_EQ(remove_unnamed_snapshot_folders(state()), std::vector<std::string>{orphan});
  EXPECT_FALSE(fs::exists(folder_of(orphan)));
  EXPECT_EQ(testing::read_file(folder_of(stored.id) / "previous-wallpaper.png"), "kept");
  EXPECT_EQ(testing::read_file(test_.paths().snapshots / "notes" / "mine.txt"), "kept");
  EXPECT_TRUE(fs::is_regular_file(test_.paths().snapshots / "00000000-0000-4000-8000-0000000000f1"));
  EXPECT_TRUE(fs::is_symlink(folder_of(link_out)));
  EXPECT_TRUE(fs::is_symlink(folder_of(link_in)));
  EXPECT_EQ(testing::read_file(test_.paths().root / "outside" / "keep.txt"), "kept");
}

TEST_F(SnapshotStore, NoFolderIsRemovedWhenTheRowsCannotBeRead) {
  const SnapshotRecord stored = store_snapshot(state(), new_snapshot("p"));
  // With no rows to compare against, every folder would look unnamed. A failed query must
  // therefore end the clean-up and not count as an empty list.
  ASSERT_TRUE(state().db.lock()->execute("DROP TABLE snapshots"));
  EXPECT_TRUE(remove_unnamed_snapshot_folders(state()).empty());
  EXPECT_TRUE(fs::exists(folder_of(stored.id)));
}

TEST_F(SnapshotStore, SnapshotIdsAreOneSegmentOfTheCreatedForm) {
  EXPECT_TRUE(is_snapshot_id(state().ids->new_id()));
  EXPECT_TRUE(is_snapshot_id("9f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2"));
  // Same length as a real id, with a slash as its last character, so checking the length alone is
  // not enough.
  EXPECT_FALSE(is_snapshot_id("9f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c/"));
  EXPECT_FALSE(is_snapshot_id("9f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2/.."));
  // A dot stands where the first hyphen belongs.
  EXPECT_FALSE(is_snapshot_id("9f1c2b3a.0d4e-4f5a-8b6c-7d8e9fa0b1c2"));
  EXPECT_FALSE(is_snapshot_id(".."));
  // Upper case names the same folder where case is ignored, but no stored row.
  EXPECT_FALSE(is_snapshot_id("9F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2"));
  // One upper-case digit at the very end is enough to refuse it, so the check has to reach the
  // last character.
  EXPECT_FALSE(is_snapshot_id("9f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1cF"));
}

// Adds a platform that plays the desktop to the store fixture, so that captured entries can go
// straight on into create_snapshot and its folder checks.
class SnapshotCapture : public SnapshotStore {
 protected:
  // For captures that should succeed. The error text is built only if the check fails, and the
  // empty list returned then keeps the test from moving out of a result that holds no value. Tests
  // that expect an error call capture_current_setup themselves.
  std::vector<SnapshotEntry> capture(const CaptureScope& scope, const std::string& id) {
    auto entries = capture_current_setup(state(), platform_, scope, id);
    EXPECT_TRUE(entries) << debug_string(entries.error());
    return entries ? std::move(*entries) : std::vector<SnapshotEntry>();
  }
  testing::RecordingSnapshotPlatform platform_;
};

TEST_F(SnapshotCapture, WithoutAWallpaperStepOnlyTheThreeDocuments) {
  testing::store_document(state(), "appTheme", R"({"palette":null,"typography":null})");
  testing::store_document(state(), "sandboxWallpaper", R"("/x.bmp")");
  // Only appTheme exists among the three. The other two are recorded as absent, so that a restore
  // deletes whatever a pack creates there. The stored sandboxWallpaper is left out because no step
  // touches the wallpaper.
  const auto entries = capture({.sets_wallpaper = false, .sandboxed = false}, state().ids->new_id());
  EXPECT_EQ(entries, (std::vector<SnapshotEntry>{AppStateEntry{"desktopLayer", std::nullopt},
                                                 AppStateEntry{"appTheme", R"({"palette":null,"typography":null})"},
                                                 AppStateEntry{"stagedLibrary", std::nullopt}}));
  EXPECT_TRUE(platform_.calls.empty());
}

TEST_F(SnapshotCapture, ADocumentThatCannotBeReadFailsTheCaptureRatherThanRecordItAbsent) {
  // Recorded as absent, the restore would delete the user's document.
  ASSERT_TRUE(state().db.lock()->execute("DROP TABLE app_state"));
  const auto entries = capture_current_setup(state(), platform_, {.sets_wallpaper = false}, state().ids->new_id());
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().code, ErrorCode::Database);
}

TEST_F(SnapshotCapture, AWallpaperTheSystemCannotNameFailsTheCaptureRatherThanRecordNone) {
  // Recorded as none, the restore would clear the user's wallpaper.
  platform_.read_failure = new_app_error(ErrorCode::Filesystem, "Windows could not say which desktop wallpaper is in use.");
  const auto entries = capture_current_setup(state(), platform_, {.sets_wallpaper = true, .sandboxed = false},
                                             state().ids->new_id());
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().message, "Windows could not say which desktop wallpaper is in use.");
}

TEST_F(SnapshotCapture, InSafeSimulationTheWallpaperIsNotAsked) {
  // A real wallpaper is set, so the empty entry below shows that the simulation did not look at
  // it. The wallpaper comes first and the three documents follow, which makes four entries.
  platform_.wallpaper = test_.root() / "sea.jpg";
  const auto entries = capture({.sets_wallpaper = true, .sandboxed = true}, state().ids->new_id());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], SnapshotEntry(WallpaperEntry{}));
  EXPECT_TRUE(platform_.calls.empty());
}

TEST_F(SnapshotCapture, TheWallpaperIsCopiedWhenItHasAnExtension) {
  struct Case {
    const char* name;
    const char* file;
    bool exists;
    bool copied;
  };
  // The copy takes its ending from the image, so without one there is no copy. A name such as
  // ".sea" has no extension by the rules of std::filesystem. The original path is recorded in all
  // four cases, even when the file is gone.
  const Case cases[] = {
      {"png", "sea.png", true, true},
      {"no extension", "sea", true, false},
      {"dot file", ".sea", true, false},
      {"gone", "gone.jpg", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path image = test_.root() / c.file;
    if (c.exists) testing::write_file(image, std::string(300, 'w'));
    platform_.wallpaper = image;
    // A new id for each case gives each its own folder, so a copy from an earlier round can't be
    // mistaken for this one.
    const std::string id = state().ids->new_id();
    const auto entries = capture({.sets_wallpaper = true, .sandboxed = false}, id);
    const auto& wallpaper = std::get<WallpaperEntry>(entries.at(0));
    EXPECT_EQ(wallpaper.original_path, image.string());
    if (c.copied) {
      const fs::path copy = folder_of(id) / "previous-wallpaper.png";
      EXPECT_EQ(wallpaper.backup_path, copy.string());
      EXPECT_EQ(testing::read_file(copy), std::string(300, 'w'));
      // The copy counts towards the snapshot's size: 300 bytes written, 300 reported.
      EXPECT_EQ(create_snapshot(state(), id, new_snapshot("p", entries))->size_bytes, 300);
    } else {
      EXPECT_FALSE(wallpaper.backup_path.has_value());
      // Is_empty throws for a path that does not exist, so this also shows that the folder was
      // made.
      EXPECT_TRUE(fs::is_empty(folder_of(id)));
    }
  }
}

TEST_F(SnapshotCapture, ACaptureThatFailsLeavesNoFolder) {
  testing::write_file(test_.root() / "sea.png", std::string(300, 'w'));
  platform_.wallpaper = test_.root() / "sea.png";
  // The wallpaper could be copied without trouble, but the documents can't be read. No row will
  // follow a failed capture, so a folder left here would have no owner.
  ASSERT_TRUE(state().db.lock()->execute("DROP TABLE app_state"));
  const std::string id = state().ids->new_id();
  const auto entries = capture_current_setup(state(), platform_, {.sets_wallpaper = true, .sandboxed = false}, id);
  ASSERT_FALSE(entries);
  EXPECT_FALSE(fs::exists(folder_of(id)));
}

// A copy cut off part way (here by a file size limit) is never found under
// the backup's name: it was written under a temporary one.
TEST_F(SnapshotCapture, AWallpaperCopyCutOffLeavesNoHalfBackup) {
  testing::write_file(test_.root() / "sea.png", std::string(64 * 1024, 'w'));
  platform_.wallpaper = test_.root() / "sea.png";
  const std::string id = state().ids->new_id();
  // Declared outside the block so that the limit is lifted again before the result is checked.
  std::vector<SnapshotEntry> entries;
  {
    testing::FileSizeLimit limit(4096);
    // Without a working limit the copy would succeed and the test would show nothing about one
    // that is cut off. The image has 64 KiB and the limit is 4 KiB.
    ASSERT_TRUE(limit.active());
    entries = capture({.sets_wallpaper = true, .sandboxed = false}, id);
  }
  ASSERT_EQ(entries.size(), 4u);
  // The capture itself succeeds: a copy that can't be made costs the backup, not the snapshot. A
  // full disk is handled otherwise and ends the capture.
  EXPECT_FALSE(std::get<WallpaperEntry>(entries[0]).backup_path.has_value());
  EXPECT_TRUE(fs::is_empty(folder_of(id)));
}

// A disk that fails part way through the wallpaper: the bytes read until
// then are not the picture, so there is no backup, and no part of one.
TEST_F(SnapshotCapture, AWallpaperThatCannotBeReadWholeHasNoBackupAndLeavesNoPart) {
  const fs::path image = test_.root() / "sea.png";
  testing::write_file(image, std::string(600 * 1024, 'w'));
  platform_.wallpaper = image;
  // The image has 600 KiB and reading breaks off after 4096 bytes, so the copy has begun when the
  // failure comes.
  test_.file_reads().fail_after(4096);
  const std::string id = state().ids->new_id();
  const auto entries = capture({.sets_wallpaper = true, .sandboxed = false}, id);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(std::get<WallpaperEntry>(entries[0]), (WallpaperEntry{image.string(), std::nullopt}));
  // Shows that the planned failure was really met; if it were not, a missing backup could have
  // some other cause.
  EXPECT_EQ(test_.file_reads().failures(), 1U);
  EXPECT_TRUE(fs::is_empty(folder_of(id)));
  // The snapshot can still be stored without a backup, and the size of 0 confirms that no partial
  // bytes stayed in the folder.
  const auto stored = create_snapshot(state(), id, new_snapshot("p", entries));
  ASSERT_TRUE(stored) << debug_string(stored.error());
  EXPECT_EQ(stored->size_bytes, 0);
}

TEST_F(SnapshotCapture, AFullDiskStopsTheCaptureWithItsMessageAndLeavesNoFolder) {
  testing::FullDisk disk(test_.paths().snapshots);
  // The mount needs rights that an ordinary test run lacks, so the test is skipped there and not
  // reported as failed.
  if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";
  testing::write_file(test_.root() / "sea.png", std::string(64 * 1024, 'w'));
  platform_.wallpaper = test_.root() / "sea.png";
  const std::string id = state().ids->new_id();
  const auto entries = capture_current_setup(state(), platform_, {.sets_wallpaper = true, .sandboxed = false}, id);
  // Unlike a copy that breaks off for another reason, a full disk ends the whole capture. The user
  // gets the same message and hint as for a full database, but under the Filesystem code.
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(entries.error().message, "The disk is full.");
  EXPECT_EQ(entries.error().hint, "Free some space on the disk, then try again.");
  EXPECT_FALSE(fs::exists(folder_of(id)));
}

}  // namespace
}  // namespace tamber
