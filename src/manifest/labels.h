// Display labels of the manifest model's words, the display name of a
// component, and the permission word each component type needs. The texts are
// fixed English; each table has one entry per word, in the word list's order.
#pragma once

#include <string>
#include <string_view>

#include "manifest/model.h"

namespace tamber {

std::string_view icon_slot_label(IconSlot slot);             // "Recycle Bin (empty)"
std::string_view component_type_label(ComponentType type);   // "Desktop wallpaper"
std::string_view cursor_role_label(CursorRole role);         // "Normal select"
std::string_view sound_event_label(SoundEvent event);        // "Device connected"
std::string_view widget_type_label(WidgetType type);         // "System stats (mock)"
std::string_view overlay_kind_label(OverlayKind kind);       // "Film grain"

/// The component's label exactly as stored (even empty or blank), else the label of its type.
std::string component_display_name(const PackComponent& component);

/// The PermissionScope word that components of this type need ("lockScreen").
std::string_view component_permission_key(ComponentType type);
/// The same as a value.
PermissionScope component_permission(ComponentType type);

}  // namespace tamber
