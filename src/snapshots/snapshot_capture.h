// Capturing the current setup before an install: the wallpaper (when the plan
// sets one) with a copy of its image in the snapshot's folder, and the stored
// text of the documents "desktopLayer", "appTheme" and "stagedLibrary".
#pragma once

#include <string_view>
#include <vector>

#include "core/result.h"
#include "snapshots/snapshot_entry.h"
#include "snapshots/snapshot_platform.h"

namespace tamber {

struct AppState;

/// What of the install the capture needs to know; the install's plan fills it in.
struct CaptureScope {
  bool sets_wallpaper = false;  // the plan has a "setWallpaper" step
  bool sandboxed = true;        // the plan runs in Safe Simulation Mode
};

/// The undo entries of the current setup: a wallpaper entry when the scope sets
/// the wallpaper, then the three appState entries. A wallpaper folder or copy
/// that fails leaves its value absent, unless the disk is full; that, and a
/// document that cannot be read, fail the capture, so nothing is installed. A
/// failed capture leaves no snapshot folder behind.
Result<std::vector<SnapshotEntry>> capture_current_setup(AppState& state, SnapshotPlatform& platform,
                                                         const CaptureScope& scope, std::string_view snapshot_id);
/// The same through the state's own platform object.
Result<std::vector<SnapshotEntry>> capture_current_setup(AppState& state, const CaptureScope& scope,
                                                         std::string_view snapshot_id);

}  // namespace tamber
