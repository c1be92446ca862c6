// What the page is told about the desktop layer: whether its window is open,
// how much the stored document holds, and the sentence to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/codec.h"

namespace tamber {

/// The label of the desktop layer's window.
inline constexpr std::string_view kDesktopLayerWindow = "desktop-layer";

struct DesktopLayerStatus {
  bool visible = false;  // the window is open
  std::uint64_t widget_count = 0;
  std::uint64_t overlay_count = 0;
  bool available = true;
  std::string notice;
  friend bool operator==(const DesktopLayerStatus&, const DesktopLayerStatus&) = default;
};

/// The status for a document with these list lengths; never fails.
DesktopLayerStatus desktop_layer_status_of(std::uint64_t widget_count, std::uint64_t overlay_count,
                                           bool window_open);

/// Keys visible, widgetCount, overlayCount, unsupportedWidgets (always empty),
/// available, notice.
template <>
struct JsonCodec<DesktopLayerStatus> {
  static void write(JsonWriter& writer, const DesktopLayerStatus& status);
};

}  // namespace tamber
