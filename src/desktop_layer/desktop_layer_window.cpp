/*
 * Turns the lengths of the two stored lists and a screen size into calls on the window host and a
 * status to answer with. Nothing is kept here between calls: whether the layer is up is asked of
 * the host by the window's label each time. Showing checks the counts, then looks for an open
 * window, and only then creates one from the spec. Showing and hiding both build their status
 * last, so it reflects the call just made.
 */
#include "desktop_layer/desktop_layer_window.h"

#include <fmt/format.h>

#include "logging/app_logger.h"

namespace tamber {

WindowSpec desktop_layer_window_spec(DesktopLayerScreen screen) {
  WindowSpec spec;
  spec.label = std::string(kDesktopLayerWindow);
  spec.page = "index.html#/desktop-layer";
  spec.title = "Tamber Desktop Layer";
  spec.x = 0;
  spec.y = 0;
  // Screens are far below INT_MAX pixels; the clamp only keeps a broken
  // report from wrapping to a negative size.
  spec.width = static_cast<int>(std::min<std::uint32_t>(screen.width, 1u << 20));
  // A reported height of 4294967295 becomes 1048576; cast straight to int it would come out as -1.
  spec.height = static_cast<int>(std::min<std::uint32_t>(screen.height, 1u << 20));
  spec.transparent = true;
  spec.decorations = false;
  spec.shadow = false;
  spec.always_below = true;
  spec.skip_taskbar = true;
  // Opening the layer must not take the keyboard from the window in use.
  spec.focus_on_create = false;
  spec.resizable = false;
  spec.minimizable = false;
  spec.maximizable = false;
  spec.visible = true;
  return spec;
}

bool find_desktop_layer_window(WindowHost& windows) { return windows.exists(kDesktopLayerWindow); }

void close_desktop_layer_window(WindowHost& windows) {
  if (find_desktop_layer_window(windows)) (void)windows.close(kDesktopLayerWindow);
}

DesktopLayerStatus build_desktop_layer_status(WindowHost& windows, DesktopLayerCounts counts) {
  // The counts are the caller's, but visibility is read at this moment, so call this after a
  // create or close, not before.
  return desktop_layer_status_of(counts.widgets, counts.overlays, find_desktop_layer_window(windows));
}

Result<DesktopLayerStatus> show_desktop_layer(WindowHost& windows, AppLogger& logger, DesktopLayerCounts counts,
                                              DesktopLayerScreen screen) {
  // Either list alone is enough: 0 widgets and 1 overlay go on to open the window.
  if (counts.widgets == 0 && counts.overlays == 0) {
    return fail(new_app_error(ErrorCode::Conflict,
                              "There is nothing to show yet \u2014 apply a pack with widgets or overlays first."));
  }
  // An open window keeps its size: `screen` is not applied to it, and nothing is logged.
  if (find_desktop_layer_window(windows)) return build_desktop_layer_status(windows, counts);
  auto created = windows.create(desktop_layer_window_spec(screen));
  if (!created) {
    return fail(with_error_detail(
        with_error_hint(new_app_error(ErrorCode::Internal, "The desktop layer window could not be created."),
                        "Your graphics driver may not support transparent windows."),
        std::move(created).error()));
  }
  // Widgets take clicks; a toolkit that cannot say so leaves its default.
  (void)windows.set_mouse_input(kDesktopLayerWindow, MouseInput::Received);
  log_info(logger, LogScope::DesktopLayer,
           fmt::format("Desktop layer shown with {} widget(s) and {} overlay(s).", counts.widgets, counts.overlays));
  return build_desktop_layer_status(windows, counts);
}

Result<DesktopLayerStatus> hide_desktop_layer(WindowHost& windows, AppLogger& logger, DesktopLayerCounts counts) {
  // With no window open this falls through to a normal status, so hiding twice succeeds.
  if (find_desktop_layer_window(windows)) {
    auto closed = windows.close(kDesktopLayerWindow);
    if (!closed) {
      return fail(with_error_detail(new_app_error(ErrorCode::Internal, "The desktop layer window could not be closed."),
                                    std::move(closed).error()));
    }
  }
  log_info(logger, LogScope::DesktopLayer, "Desktop layer hidden.");
  return build_desktop_layer_status(windows, counts);
}

}  // namespace tamber
