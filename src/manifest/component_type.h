// The kinds of pack component and the operating-system platforms as the platform
// object and the capability matrix use them; the words themselves belong to the
// manifest model (words.h, labels.h).
#pragma once

#include <array>
#include <string_view>

#include "manifest/labels.h"
#include "manifest/words.h"

namespace tamber {

/// The twelve types in their order.
inline constexpr std::array<ComponentType, 12> kComponentTypes{
    ComponentType::Wallpaper,        ComponentType::LockScreenWallpaper, ComponentType::CursorSet,
    ComponentType::SoundScheme,      ComponentType::IconSet,             ComponentType::DesktopWidget,
    ComponentType::DesktopOverlay,   ComponentType::AccentPalette,       ComponentType::TypographyPreset,
    ComponentType::TaskbarAppearance, ComponentType::StartMenuAppearance, ComponentType::WindowAppearance,
};

inline std::string_view component_type_json_text(ComponentType type) { return json_word(type); }
inline std::string_view platform_json_text(Platform platform) { return json_word(platform); }

}  // namespace tamber
