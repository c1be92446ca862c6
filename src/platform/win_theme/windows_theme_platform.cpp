/*
 * Answers what Windows can do with each type of theme component, how large the screen is and what
 * to tell the user about the platform. Support levels and notes come from fixed tables, while the
 * screen size is asked of the system on each call. The environment report takes its size from
 * display_size, so the fallback applies there too.
 */
#include "platform/win_theme/windows_theme_platform.h"

#include <array>

namespace tamber {
namespace {

// Indexed by the numeric value of ComponentType, so the rows must follow that enum's order. A
// surplus row fails to compile, but a forgotten one is silently zero-filled.
constexpr std::array<ComponentSupport, 12> kWindowsSupport{
    ComponentSupport::SystemApply,  // wallpaper
    ComponentSupport::PreviewOnly,  // lockScreenWallpaper
    ComponentSupport::SystemApply,  // cursorSet
    ComponentSupport::SystemApply,  // soundScheme
    ComponentSupport::SystemApply,  // iconSet
    ComponentSupport::AppOwned,     // desktopWidget
    ComponentSupport::AppOwned,     // desktopOverlay
    ComponentSupport::SystemApply,  // accentPalette
    ComponentSupport::AppOwned,     // typographyPreset
    ComponentSupport::PreviewOnly,  // taskbarAppearance
    ComponentSupport::PreviewOnly,  // startMenuAppearance
    ComponentSupport::PreviewOnly,  // windowAppearance
};

constexpr std::array<std::string_view, 4> kWindowsNotes{
    "Wallpaper, accent colour, title-bar tint, light/dark mode, cursors, system sounds and desktop icons are "
    "applied to Windows through documented, reversible settings.",
    "No administrator rights are needed, and every change is snapshotted so it can be undone.",
    "Widgets and overlays are drawn on a transparent window owned by Tamber.",
    "Full window-chrome and button reskinning is not attempted \xE2\x80\x94 Windows has no safe way to do it. Lock "
    "screen, taskbar and Start menu remain preview-only.",
};

}  // namespace

ComponentSupport WindowsThemePlatform::component_support(ComponentType type) const {
  // The checked at() throws std::out_of_range for a type past the last row instead of reading
  // beyond the table.
  return kWindowsSupport.at(static_cast<std::size_t>(type));
}

DisplaySize WindowsThemePlatform::display_size() const {
  // A reading of 2560 by 0 gives 1920 by 1080, not 2560 by 1080.
  const std::int32_t width = api_.get_system_metrics(win32::kSmCxScreen);
  const std::int32_t height = api_.get_system_metrics(win32::kSmCyScreen);
  // Both are replaced together: half a real size is no size.
  if (width <= 0 || height <= 0) return kFallbackDisplaySize;
  // Both values are above zero here, so the casts to unsigned cannot wrap.
  return DisplaySize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

EnvironmentInfo WindowsThemePlatform::environment_info() const {
  const DisplaySize size = display_size();
  return EnvironmentInfo{
      .platform = Platform::Windows,
      .label = "Windows",
      .available = true,
      .notes = {kWindowsNotes.begin(), kWindowsNotes.end()},
      .display_width = size.width,
      .display_height = size.height,
  };
}

}  // namespace tamber
