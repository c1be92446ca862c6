/*
 * Derives the desktop layer's status and its sentence from two list lengths and the window state,
 * and writes that status as a JSON object.
 */
#include "install/desktop_layer_status.h"

namespace tamber {

DesktopLayerStatus desktop_layer_status_of(std::uint64_t widget_count, std::uint64_t overlay_count,
                                           bool window_open) {
  DesktopLayerStatus status;
  status.visible = window_open;
  status.widget_count = widget_count;
  status.overlay_count = overlay_count;
  // Emptiness is tested before the window state, so an open window with 0 widgets and 0 overlays
  // still gets this sentence, while 0 widgets and 1 overlay already count as content.
  if (widget_count == 0 && overlay_count == 0) {
    status.notice = "No pack has added widgets or overlays yet.";
  } else if (window_open) {
    status.notice = "The desktop layer is showing on your desktop. Close it any time.";
  } else {
    status.notice = "Widgets are ready. Show the desktop layer to place them on your desktop.";
  }
  return status;
}

void JsonCodec<DesktopLayerStatus>::write(JsonWriter& writer, const DesktopLayerStatus& status) {
  writer.begin_object();
  writer.member("visible", status.visible);
  writer.member("widgetCount", status.widget_count);
  writer.member("overlayCount", status.overlay_count);
  // The struct has no field for this list, so the array is opened and closed at once.
  writer.key("unsupportedWidgets");
  writer.begin_array();
  writer.end_array();
  writer.member("available", status.available);
  writer.member("notice", status.notice);
  writer.end_object();
}

}  // namespace tamber
