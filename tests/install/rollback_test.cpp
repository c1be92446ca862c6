/*
 * Drives rollback_install with one step error through four endings: fully restored, restored in
 * part, rollback switched off, and no snapshot to go back to. Each case gets a new test state, a
 * snapshot if it calls for one, and an empty attempt. The returned error, the last progress report
 * and the attempt's log are then compared.
 */
#include "install/rollback.h"

#include <gtest/gtest.h>

#include "support/installable_packs.h"
#include "support/snapshot_fixtures.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// A step error that already speaks of the whole install is framed once, in
// each of the three ways a failed install ends.
TEST(Rollback, AStepErrorAboutTheWholeInstallIsSaidOnce) {
  // The message already has the opening and closing sentences that rollback_install would add.
  // Only the reason between them may be reused when the ending differs, as in "Its wallpaper image
  // is missing."
  const AppError missing = new_app_error(
      ErrorCode::Filesystem,
      "Aurora could not be applied because its wallpaper image is missing. No changes were kept.");
  struct Case {
    const char* name;
    bool snapshot;
    bool intact;  // the snapshot can be put back whole
    RollbackOnFailure rollback;
    ErrorCode code;
    std::string message;
  };
  // The two cases that leave steps in place report Internal, although the step error itself was
  // Filesystem. The two that attempt a restore each have a code of their own.
  const std::vector<Case> cases{
      {"restored", true, true, RollbackOnFailure::Yes, ErrorCode::InstallRolledBack,
       "Aurora could not be applied because its wallpaper image is missing. No changes were kept."},
      {"restored in part", true, false, RollbackOnFailure::Yes, ErrorCode::InstallRollbackFailed,
       "Aurora could not be applied because its wallpaper image is missing. Tamber also could not undo every "
       "change — open the snapshot on the Installed page to finish restoring."},
      {"rollback off", true, true, RollbackOnFailure::No, ErrorCode::Internal,
       "Aurora could not be applied: Its wallpaper image is missing. Rollback is switched off in Settings, so "
       "completed steps were left in place."},
      {"no snapshot", false, true, RollbackOnFailure::Yes, ErrorCode::Internal,
       "Aurora could not be applied: Its wallpaper image is missing. Automatic snapshots are switched off, so "
       "completed steps were left in place."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestState test;
    std::optional<SnapshotRecord> snapshot;
    if (c.snapshot) {
      // A wallpaper whose image is gone cannot be put back (with system changes allowed).
      NewSnapshot taken = testing::new_snapshot(
          "aurora", c.intact ? std::vector<SnapshotEntry>{AppStateEntry{"appTheme", std::nullopt}}
                             : std::vector<SnapshotEntry>{WallpaperEntry{"/gone/sea.jpg", std::nullopt},
                                                          AppStateEntry{"appTheme", std::nullopt}});
      // Only the case with the lost image is taken outside the sandbox. Its theme entry has
      // nothing wrong with it, so the restore falls short in part.
      taken.sandboxed = c.intact;
      snapshot = testing::store_snapshot(test.state(), taken);
    }
    InstallAttempt attempt;
    attempt.pack_id = "aurora";
    attempt.pack_name = "Aurora";
    attempt.pack_version = "1.0.0";
    testing::RecordedProgress progress;
    const AppError error = rollback_install(test.state(), progress.sink(), snapshot, attempt, missing, c.rollback);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    ASSERT_FALSE(progress.reports.empty());
    // The user's last progress message has to be the same sentence as the returned error.
    EXPECT_EQ(progress.reports.back().message, c.message);
    // Checked in both directions: the message must be the last log line when no restore was
    // attempted, and must not be when one was.
    EXPECT_EQ(attempt.log.back() == c.message, !c.snapshot || c.rollback == RollbackOnFailure::No);
  }
}

}  // namespace
}  // namespace tamber
