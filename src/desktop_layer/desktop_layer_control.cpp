#include "desktop_layer/desktop_layer_control.h"

#include <algorithm>

#include "desktop_layer/desktop_layer_window.h"
#include "install/app_state_documents.h"
#include "state/app_state.h"

namespace tamber {
namespace {

DesktopLayerCounts stored_counts(AppState& state) {
  const DesktopLayerState layer = load_desktop_layer_state(state);
  return {layer.widgets.size(), layer.overlays.size()};
}

// The layer covers the screen it opens on, at the origin. Only a host with a
// display knows that screen; the platform's screen size, which may be a
// simulated one, stands in where there is none.
DesktopLayerScreen screen_for_layer(AppState& state, WindowHost& windows) {
  if (const std::optional<ScreenSize> screen = windows.screen_at(0, 0)) {
    return {static_cast<std::uint32_t>(std::max(screen->width, 0)),
            static_cast<std::uint32_t>(std::max(screen->height, 0))};
  }
  const DisplaySize display = state.platform->display_size();
  return {display.width, display.height};
}

}  // namespace

DesktopLayerStatus current_desktop_layer_status(AppState& state, WindowHost& windows) {
  return build_desktop_layer_status(windows, stored_counts(state));
}

Result<DesktopLayerStatus> set_desktop_layer_visible(AppState& state, WindowHost& windows, bool visible) {
  const DesktopLayerCounts counts = stored_counts(state);
  if (!visible) return hide_desktop_layer(windows, state.logger, counts);
  return show_desktop_layer(windows, state.logger, counts, screen_for_layer(state, windows));
}

}  // namespace tamber
