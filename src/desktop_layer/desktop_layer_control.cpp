#include "desktop_layer/desktop_layer_control.h"

#include "desktop_layer/desktop_layer_window.h"
#include "install/app_state_documents.h"
#include "state/app_state.h"

namespace tamber {
namespace {

DesktopLayerCounts stored_counts(AppState& state) {
  const DesktopLayerState layer = load_desktop_layer_state(state);
  return {layer.widgets.size(), layer.overlays.size()};
}

}  // namespace

DesktopLayerStatus current_desktop_layer_status(AppState& state, WindowHost& windows) {
  return build_desktop_layer_status(windows, stored_counts(state));
}

Result<DesktopLayerStatus> set_desktop_layer_visible(AppState& state, WindowHost& windows, bool visible) {
  const DesktopLayerCounts counts = stored_counts(state);
  if (!visible) return hide_desktop_layer(windows, state.logger, counts);
  const DisplaySize screen = state.platform->display_size();
  return show_desktop_layer(windows, state.logger, counts, {screen.width, screen.height});
}

}  // namespace tamber
