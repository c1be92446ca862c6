// The image a wallpaper step shows: the pack's own file when it has one, else
// an image prepared from the pack's generated artwork.
//
// Rendering generated artwork is not built yet. Until it is, a pack whose
// wallpaper names no existing file but that has an artwork uses the first
// image file its folder holds (in pack path order); the renderer will take
// that place, behind this same call.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "install/install_plan.h"

namespace tamber {

struct AppState;

/// Fails with Filesystem "{pack} could not be applied because its wallpaper
/// image is missing. No changes were kept." when there is nothing to show.
Result<std::filesystem::path> prepare_step_wallpaper(AppState& state, const InstallPlan& plan,
                                                     const PlannedOperation& step, const WallpaperPayload& payload);

}  // namespace tamber
