// What the snapshot taken before an install has to capture, read off the
// install's plan.
#pragma once

#include "install/install_plan.h"
#include "snapshots/snapshot_capture.h"

namespace tamber {

/// Whether the plan sets the wallpaper (its first "setWallpaper" step) and runs sandboxed.
CaptureScope capture_scope_of(const InstallPlan& plan);

}  // namespace tamber
