// The image a wallpaper step shows: the pack's own file when it has one, else
// the pack's generated artwork rendered at the screen's size into the
// wallpapers folder (reused by later installs of the same artwork and size).
#pragma once

#include <filesystem>

#include "core/result.h"
#include "install/install_plan.h"

namespace tamber {

struct AppState;

/// Fails with Filesystem "{pack} could not be applied because its wallpaper
/// image is missing. No changes were kept." when there is nothing to show,
/// and with the renderer's error when the artwork cannot be written.
Result<std::filesystem::path> prepare_step_wallpaper(AppState& state, const InstallPlan& plan,
                                                     const PlannedOperation& step, const WallpaperPayload& payload);

}  // namespace tamber
