/*
 * Maps the enums of the manifest model to fixed English labels and ties each component type to a
 * permission. The label functions use the enum value as an index, and at() throws
 * std::out_of_range for a value beyond the table. component_display_name() falls back on the
 * type's label, and component_permission_key() goes through component_permission(), so the word
 * and the value cannot disagree.
 */
#include "manifest/labels.h"

#include <array>

namespace tamber {
namespace {

// Sized by the word list, as are the tables below. Too many labels fail to compile, but too few
// leave empty texts at the end, so a new word needs its label added here at the same position.
constexpr std::array<std::string_view, kIconSlotWords.size()> kIconSlotLabels{
    "This PC",  "Recycle Bin (empty)", "Recycle Bin (full)", "User folder", "Network",  "Control Panel",
    "Folder",   "Documents",           "Downloads",          "Music",       "Pictures", "Videos",
};

// Read row by row in the order of the component types: index 7, the fourth entry of the second
// row, is the accent palette.
constexpr std::array<std::string_view, kComponentTypeWords.size()> kComponentTypeLabels{
    "Desktop wallpaper", "Lock screen wallpaper", "Cursor set",        "Sound scheme",
    "Icon set",          "Desktop widget",        "Desktop overlay",   "Accent palette",
    "Typography preset", "Taskbar appearance",    "Start menu appearance", "Window appearance",
};

constexpr std::array<std::string_view, kCursorRoleWords.size()> kCursorRoleLabels{
    "Normal select",   "Help select",       "Working in background", "Busy",
    "Precision select", "Text select",      "Unavailable",           "Vertical resize",
    "Horizontal resize", "Diagonal resize 1", "Diagonal resize 2",   "Move",
    "Alternate select", "Link select",
};

constexpr std::array<std::string_view, kSoundEventWords.size()> kSoundEventLabels{
    "Startup",          "Notification",      "Error",     "Device connected",
    "Device disconnected", "Empty Recycle Bin", "Menu open", "Window minimize",
};

constexpr std::array<std::string_view, kWidgetTypeWords.size()> kWidgetTypeLabels{
    "Clock",          "Date",           "System stats (mock)", "Music visualizer (mock)",
    "Weather (mock)", "Notes",          "Calendar",            "Shortcut panel",
    "Decorative object", "Particle field", "Desktop pet",
};

constexpr std::array<std::string_view, kOverlayKindWords.size()> kOverlayKindLabels{
    "Scanlines", "Vignette", "Film grain", "Rain", "Snow", "Aurora", "Grid", "Bokeh",
};

// Each component type needs the permission of the same index.
static_assert(kPermissionScopeWords.size() == kComponentTypeWords.size());

}  // namespace

// The views returned by the label functions point at string literals, so callers may keep them.
std::string_view icon_slot_label(IconSlot slot) { return kIconSlotLabels.at(static_cast<std::size_t>(slot)); }

std::string_view component_type_label(ComponentType type) {
  return kComponentTypeLabels.at(static_cast<std::size_t>(type));
}

std::string_view cursor_role_label(CursorRole role) { return kCursorRoleLabels.at(static_cast<std::size_t>(role)); }

std::string_view sound_event_label(SoundEvent event) {
  return kSoundEventLabels.at(static_cast<std::size_t>(event));
}

std::string_view widget_type_label(WidgetType type) { return kWidgetTypeLabels.at(static_cast<std::size_t>(type)); }

std::string_view overlay_kind_label(OverlayKind kind) {
  return kOverlayKindLabels.at(static_cast<std::size_t>(kind));
}

// Returns an owned copy, because a stored label belongs to the component and a view of it could
// outlive it.
std::string component_display_name(const PackComponent& component) {
  if (component.label) return *component.label;
  return std::string(component_type_label(component.type));
}

// The cast is right only while PermissionScope keeps the order of ComponentType. The static_assert
// above compares the lengths of the two word lists, not their order, so a new or moved type needs
// the same change in both enums.
PermissionScope component_permission(ComponentType type) { return static_cast<PermissionScope>(type); }

std::string_view component_permission_key(ComponentType type) { return json_word(component_permission(type)); }

}  // namespace tamber
