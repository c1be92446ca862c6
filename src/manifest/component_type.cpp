/*
 * Holds the words and labels of component types and platforms in constant tables indexed by enum
 * value. json_words() hands out a whole word list, while the other functions pick a single entry
 * and throw std::out_of_range for a value beyond the table.
 */
#include "manifest/component_type.h"

namespace tamber {
namespace {

// The position is the meaning: two swapped entries would still compile and would write the wrong
// word for both types.
constexpr std::array<std::string_view, 12> kTypeWords{
    "wallpaper",      "lockScreenWallpaper", "cursorSet",        "soundScheme",
    "iconSet",        "desktopWidget",       "desktopOverlay",   "accentPalette",
    "typographyPreset", "taskbarAppearance", "startMenuAppearance", "windowAppearance",
};

constexpr std::array<std::string_view, 12> kTypeLabels{
    "Desktop wallpaper", "Lock screen wallpaper", "Cursor set",         "Sound scheme",
    "Icon set",          "Desktop widget",        "Desktop overlay",    "Accent palette",
    "Typography preset", "Taskbar appearance",    "Start menu appearance", "Window appearance",
};

constexpr std::array<std::string_view, 3> kPlatformWords{"windows", "linux", "macos"};

}  // namespace

// The std::type_identity argument carries no data and only selects the list by enum type. The span
// views a constant table, so it stays valid for the whole run.
std::span<const std::string_view> json_words(std::type_identity<ComponentType>) { return kTypeWords; }

std::string_view component_type_json_text(ComponentType type) { return kTypeWords.at(static_cast<std::size_t>(type)); }

std::string_view component_type_label(ComponentType type) { return kTypeLabels.at(static_cast<std::size_t>(type)); }

std::span<const std::string_view> json_words(std::type_identity<Platform>) { return kPlatformWords; }

std::string_view platform_json_text(Platform platform) {
  return kPlatformWords.at(static_cast<std::size_t>(platform));
}

}  // namespace tamber
