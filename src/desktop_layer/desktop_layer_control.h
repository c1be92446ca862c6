// What the desktop-layer commands do: describe the layer, hand its page the
// stored document and open or close its window, always reading the applied
// widgets and overlays afresh from the "desktopLayer" document.
#pragma once

#include "core/result.h"
#include "install/desktop_layer_status.h"
#include "services/host_services.h"

namespace tamber {

struct AppState;

/// The status of the stored document and the window; never fails.
DesktopLayerStatus current_desktop_layer_status(AppState& state, WindowHost& windows);

/// Opens the window over the screen it opens on (`visible`), or closes it. The
/// window takes the size of the host's screen at the origin, or the platform's
/// display size when the host has no screen to tell. Opening
/// with an empty document is refused with Conflict, even when the window is
/// already open; see show_desktop_layer and hide_desktop_layer.
Result<DesktopLayerStatus> set_desktop_layer_visible(AppState& state, WindowHost& windows, bool visible);

}  // namespace tamber
