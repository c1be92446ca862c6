/*
 * Checks that the capture scope drawn from an install plan reports a wallpaper step and carries
 * the plan's sandboxed flag.
 */
#include "install/capture_scope.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(SnapshotCaptureScope, FollowsThePlansWallpaperStepAndMode) {
  InstallPlan plan;
  plan.sandboxed = false;
  plan.operations.resize(2);
  plan.operations[0].action = InstallAction::ActivateWidget;
  EXPECT_FALSE(capture_scope_of(plan).sets_wallpaper);
  // The wallpaper step comes second, behind a widget step, so a check of the first operation alone
  // would miss it.
  plan.operations[1].action = InstallAction::SetWallpaper;
  EXPECT_TRUE(capture_scope_of(plan).sets_wallpaper);
  EXPECT_FALSE(capture_scope_of(plan).sandboxed);
}

}  // namespace
}  // namespace tamber
