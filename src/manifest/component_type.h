// The kinds of pack component and the operating-system platforms, as words the
// manifest, the platform object and the capability matrix share.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <type_traits>

namespace tamber {

enum class ComponentType {
  Wallpaper,
  LockScreenWallpaper,
  CursorSet,
  SoundScheme,
  IconSet,
  DesktopWidget,
  DesktopOverlay,
  AccentPalette,
  TypographyPreset,
  TaskbarAppearance,
  StartMenuAppearance,
  WindowAppearance,
};

/// The twelve types in their order.
inline constexpr std::array<ComponentType, 12> kComponentTypes{
    ComponentType::Wallpaper,        ComponentType::LockScreenWallpaper, ComponentType::CursorSet,
    ComponentType::SoundScheme,      ComponentType::IconSet,             ComponentType::DesktopWidget,
    ComponentType::DesktopOverlay,   ComponentType::AccentPalette,       ComponentType::TypographyPreset,
    ComponentType::TaskbarAppearance, ComponentType::StartMenuAppearance, ComponentType::WindowAppearance,
};

/// "wallpaper", "lockScreenWallpaper", ... in type order; the JSON layer's word list.
std::span<const std::string_view> json_words(std::type_identity<ComponentType>);
std::string_view component_type_json_text(ComponentType type);
/// "Desktop wallpaper", "Lock screen wallpaper", ...
std::string_view component_type_label(ComponentType type);

enum class Platform { Windows, Linux, Macos };

/// "windows", "linux", "macos".
std::span<const std::string_view> json_words(std::type_identity<Platform>);
std::string_view platform_json_text(Platform platform);

}  // namespace tamber
