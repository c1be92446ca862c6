// The desktop layer's window: a transparent, frameless window at the bottom of
// the stacking order that covers the screen and shows the applied
// pack's widgets and overlays. It exists only while shown; these functions
// open, close and describe it from the counts of the stored document.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "install/desktop_layer_status.h"
#include "services/host_services.h"

namespace tamber {

class AppLogger;

/// The lengths of the desktop-layer document's widget and overlay lists.
struct DesktopLayerCounts {
  std::uint64_t widgets = 0;
  std::uint64_t overlays = 0;
};

/// The screen the layer covers, handed to the toolkit as logical units.
struct DesktopLayerScreen {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

/// The window's settings: label "desktop-layer", page "index.html#/desktop-layer",
/// at 0, 0 with the screen's size.
WindowSpec desktop_layer_window_spec(DesktopLayerScreen screen);

bool find_desktop_layer_window(WindowHost& windows);
/// Asks an open layer window to close; a failure is dropped (a restore or an
/// uninstall must not fail because of it).
void close_desktop_layer_window(WindowHost& windows);

DesktopLayerStatus build_desktop_layer_status(WindowHost& windows, DesktopLayerCounts counts);

/// Opens the window (nothing changes when it is already open). Fails with
/// Conflict "There is nothing to show yet — apply a pack with widgets or
/// overlays first." for an empty document, and with Internal "The desktop layer
/// window could not be created." when the toolkit refuses.
Result<DesktopLayerStatus> show_desktop_layer(WindowHost& windows, AppLogger& logger, DesktopLayerCounts counts,
                                              DesktopLayerScreen screen);

/// Closes the window if open. Fails with Internal "The desktop layer window
/// could not be closed." when the toolkit refuses.
Result<DesktopLayerStatus> hide_desktop_layer(WindowHost& windows, AppLogger& logger, DesktopLayerCounts counts);

}  // namespace tamber
