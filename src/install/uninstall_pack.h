// Uninstalling the applied pack: putting back the snapshot recorded as its
// restore point.
#pragma once

#include <string_view>

#include "core/result.h"
#include "snapshots/snapshot_restore.h"

namespace tamber {

struct AppState;

/// Restores the applied pack's restore point. Fails with NotFound "This pack
/// has no snapshot, so Tamber cannot safely undo it." when the pack is not the
/// applied one or was applied without a snapshot, else as loading and
/// restoring the snapshot do. The caller closes the desktop-layer window.
Result<RestoreOutcome> uninstall_pack(AppState& state, std::string_view pack_id);

}  // namespace tamber
