#include "manifest/component_type.h"

namespace tamber {
namespace {

struct TypeWords {
  std::string_view json;
  std::string_view label;
};

constexpr std::array<TypeWords, 12> kTypeWords{{
    {"wallpaper", "Desktop wallpaper"},
    {"lockScreenWallpaper", "Lock screen wallpaper"},
    {"cursorSet", "Cursor set"},
    {"soundScheme", "Sound scheme"},
    {"iconSet", "Icon set"},
    {"desktopWidget", "Desktop widget"},
    {"desktopOverlay", "Desktop overlay"},
    {"accentPalette", "Accent palette"},
    {"typographyPreset", "Typography preset"},
    {"taskbarAppearance", "Taskbar appearance"},
    {"startMenuAppearance", "Start menu appearance"},
    {"windowAppearance", "Window appearance"},
}};

}  // namespace

std::string_view component_type_json_text(ComponentType type) {
  return kTypeWords.at(static_cast<std::size_t>(type)).json;
}

std::string_view component_type_label(ComponentType type) {
  return kTypeWords.at(static_cast<std::size_t>(type)).label;
}

std::string_view platform_json_text(Platform platform) {
  static constexpr std::array<std::string_view, 3> kWords{"windows", "linux", "macos"};
  return kWords.at(static_cast<std::size_t>(platform));
}

}  // namespace tamber
