/*
 * Walks a plan once, copying its sandbox flag and noting whether any step sets the wallpaper.
 */
#include "install/capture_scope.h"

namespace tamber {

CaptureScope capture_scope_of(const InstallPlan& plan) {
  CaptureScope scope;
  scope.sandboxed = plan.sandboxed;
  for (const PlannedOperation& operation : plan.operations) {
    if (operation.action == InstallAction::SetWallpaper) scope.sets_wallpaper = true;
  }
  return scope;
}

}  // namespace tamber
