// The word lists of the manifest model. Each enumerator's value is its index
// in the list, which is the stored order: label tables and other subsystems'
// tables index by it, so the order is binding. json_words() gives the JSON
// words in that order (json_word(value) one word; json_word_value<E>(text) the
// value of a word), and makes every enum here readable and writable by the
// JSON layer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace tamber {

/// An operating-system platform: `supportedPlatforms`, a saved theme restore record, the catalogue query's filter.
enum class Platform : std::uint8_t {
  Windows = 0,
  Linux = 1,
  Macos = 2,
};
inline constexpr std::array<std::string_view, 3> kPlatformWords{
    "windows", "linux", "macos",
};
inline std::span<const std::string_view> json_words(std::type_identity<Platform>) {
  return kPlatformWords;
}

/// The platform a component's content is made for; "shared" is tied to none.
enum class ComponentPlatform : std::uint8_t {
  Windows = 0,
  Linux = 1,
  Macos = 2,
  Shared = 3,
};
inline constexpr std::array<std::string_view, 4> kComponentPlatformWords{
    "windows", "linux", "macos", "shared",
};
inline std::span<const std::string_view> json_words(std::type_identity<ComponentPlatform>) {
  return kComponentPlatformWords;
}

/// What a component is; it decides which payload field carries the content.
enum class ComponentType : std::uint8_t {
  Wallpaper = 0,
  LockScreenWallpaper = 1,
  CursorSet = 2,
  SoundScheme = 3,
  IconSet = 4,
  DesktopWidget = 5,
  DesktopOverlay = 6,
  AccentPalette = 7,
  TypographyPreset = 8,
  TaskbarAppearance = 9,
  StartMenuAppearance = 10,
  WindowAppearance = 11,
};
inline constexpr std::array<std::string_view, 12> kComponentTypeWords{
    "wallpaper", "lockScreenWallpaper", "cursorSet", "soundScheme", "iconSet", "desktopWidget",
    "desktopOverlay", "accentPalette", "typographyPreset", "taskbarAppearance", "startMenuAppearance",
    "windowAppearance",
};
inline std::span<const std::string_view> json_words(std::type_identity<ComponentType>) {
  return kComponentTypeWords;
}

/// What a component changes on the PC or in Tamber.
enum class ComponentTarget : std::uint8_t {
  Desktop = 0,
  LockScreen = 1,
  SystemCursors = 2,
  SystemSounds = 3,
  DesktopIcons = 4,
  DesktopLayer = 5,
  AppTheme = 6,
  Taskbar = 7,
  StartMenu = 8,
  WindowFrames = 9,
};
inline constexpr std::array<std::string_view, 10> kComponentTargetWords{
    "desktop", "lockScreen", "systemCursors", "systemSounds", "desktopIcons", "desktopLayer", "appTheme",
    "taskbar", "startMenu", "windowFrames",
};
inline std::span<const std::string_view> json_words(std::type_identity<ComponentTarget>) {
  return kComponentTargetWords;
}

/// A system area a pack declares it will change; word i is what ComponentType i needs.
enum class PermissionScope : std::uint8_t {
  Wallpaper = 0,
  LockScreen = 1,
  Cursor = 2,
  Sound = 3,
  Icons = 4,
  Widget = 5,
  Overlay = 6,
  Accent = 7,
  Typography = 8,
  Taskbar = 9,
  StartMenu = 10,
  WindowAppearance = 11,
};
inline constexpr std::array<std::string_view, 12> kPermissionScopeWords{
    "wallpaper", "lockScreen", "cursor", "sound", "icons", "widget", "overlay", "accent", "typography",
    "taskbar", "startMenu", "windowAppearance",
};
inline std::span<const std::string_view> json_words(std::type_identity<PermissionScope>) {
  return kPermissionScopeWords;
}

/// A pointer role of a Windows cursor scheme.
enum class CursorRole : std::uint8_t {
  Arrow = 0,
  Help = 1,
  AppStarting = 2,
  Wait = 3,
  Crosshair = 4,
  IBeam = 5,
  No = 6,
  SizeNs = 7,
  SizeWe = 8,
  SizeNwse = 9,
  SizeNesw = 10,
  SizeAll = 11,
  UpArrow = 12,
  Hand = 13,
};
inline constexpr std::array<std::string_view, 14> kCursorRoleWords{
    "arrow", "help", "appStarting", "wait", "crosshair", "iBeam", "no", "sizeNs", "sizeWe", "sizeNwse",
    "sizeNesw", "sizeAll", "upArrow", "hand",
};
inline std::span<const std::string_view> json_words(std::type_identity<CursorRole>) {
  return kCursorRoleWords;
}

/// A desktop or folder icon.
enum class IconSlot : std::uint8_t {
  ThisPc = 0,
  RecycleBinEmpty = 1,
  RecycleBinFull = 2,
  UserFolder = 3,
  Network = 4,
  ControlPanel = 5,
  Folder = 6,
  Documents = 7,
  Downloads = 8,
  Music = 9,
  Pictures = 10,
  Videos = 11,
};
inline constexpr std::array<std::string_view, 12> kIconSlotWords{
    "thisPc", "recycleBinEmpty", "recycleBinFull", "userFolder", "network", "controlPanel", "folder",
    "documents", "downloads", "music", "pictures", "videos",
};
inline std::span<const std::string_view> json_words(std::type_identity<IconSlot>) {
  return kIconSlotWords;
}

/// A system sound event.
enum class SoundEvent : std::uint8_t {
  Startup = 0,
  Notification = 1,
  Error = 2,
  DeviceConnect = 3,
  DeviceDisconnect = 4,
  EmptyRecycleBin = 5,
  MenuOpen = 6,
  WindowMinimize = 7,
};
inline constexpr std::array<std::string_view, 8> kSoundEventWords{
    "startup", "notification", "error", "deviceConnect", "deviceDisconnect", "emptyRecycleBin", "menuOpen",
    "windowMinimize",
};
inline std::span<const std::string_view> json_words(std::type_identity<SoundEvent>) {
  return kSoundEventWords;
}

/// The pattern a generated artwork draws over its gradient.
enum class ArtworkPatternKind : std::uint8_t {
  Grid = 0,
  Rings = 1,
  Scanlines = 2,
  Topography = 3,
  Particles = 4,
  Arcs = 5,
  Hexes = 6,
  Circuit = 7,
  Waves = 8,
  Stars = 9,
  Shelves = 10,
  Bloom = 11,
};
inline constexpr std::array<std::string_view, 12> kArtworkPatternKindWords{
    "grid", "rings", "scanlines", "topography", "particles", "arcs", "hexes", "circuit", "waves", "stars",
    "shelves", "bloom",
};
inline std::span<const std::string_view> json_words(std::type_identity<ArtworkPatternKind>) {
  return kArtworkPatternKindWords;
}

/// A kind of typeface.
enum class FontFamily : std::uint8_t {
  SystemSans = 0,
  SystemSerif = 1,
  SystemMono = 2,
  Geometric = 3,
  Humanist = 4,
  Condensed = 5,
  Rounded = 6,
  Slab = 7,
};
inline constexpr std::array<std::string_view, 8> kFontFamilyWords{
    "systemSans", "systemSerif", "systemMono", "geometric", "humanist", "condensed", "rounded", "slab",
};
inline std::span<const std::string_view> json_words(std::type_identity<FontFamily>) {
  return kFontFamilyWords;
}

/// The style of a widget's panel.
enum class WidgetStyle : std::uint8_t {
  Glass = 0,
  Solid = 1,
  Outline = 2,
  Bare = 3,
};
inline constexpr std::array<std::string_view, 4> kWidgetStyleWords{
    "glass", "solid", "outline", "bare",
};
inline std::span<const std::string_view> json_words(std::type_identity<WidgetStyle>) {
  return kWidgetStyleWords;
}

/// What a desktop widget shows.
enum class WidgetType : std::uint8_t {
  Clock = 0,
  Date = 1,
  SystemStats = 2,
  MusicVisualizer = 3,
  Weather = 4,
  Notes = 5,
  Calendar = 6,
  ShortcutPanel = 7,
  DecorativeObject = 8,
  ParticleField = 9,
  DesktopPet = 10,
};
inline constexpr std::array<std::string_view, 11> kWidgetTypeWords{
    "clock", "date", "systemStats", "musicVisualizer", "weather", "notes", "calendar", "shortcutPanel",
    "decorativeObject", "particleField", "desktopPet",
};
inline std::span<const std::string_view> json_words(std::type_identity<WidgetType>) {
  return kWidgetTypeWords;
}

/// The point of the desktop a widget is placed against.
enum class WidgetAnchor : std::uint8_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  CenterLeft = 3,
  Center = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};
inline constexpr std::array<std::string_view, 9> kWidgetAnchorWords{
    "topLeft", "topCenter", "topRight", "centerLeft", "center", "centerRight", "bottomLeft", "bottomCenter",
    "bottomRight",
};
inline std::span<const std::string_view> json_words(std::type_identity<WidgetAnchor>) {
  return kWidgetAnchorWords;
}

/// A widget's continuous motion.
enum class WidgetAnimation : std::uint8_t {
  None = 0,
  Float = 1,
  Pulse = 2,
  Drift = 3,
  Orbit = 4,
  Fade = 5,
  Sweep = 6,
};
inline constexpr std::array<std::string_view, 7> kWidgetAnimationWords{
    "none", "float", "pulse", "drift", "orbit", "fade", "sweep",
};
inline std::span<const std::string_view> json_words(std::type_identity<WidgetAnimation>) {
  return kWidgetAnimationWords;
}

/// What the user may do with a widget.
enum class WidgetInteraction : std::uint8_t {
  Hover = 0,
  Click = 1,
  Drag = 2,
  Edit = 3,
};
inline constexpr std::array<std::string_view, 4> kWidgetInteractionWords{
    "hover", "click", "drag", "edit",
};
inline std::span<const std::string_view> json_words(std::type_identity<WidgetInteraction>) {
  return kWidgetInteractionWords;
}

/// A full-screen overlay effect.
enum class OverlayKind : std::uint8_t {
  Scanlines = 0,
  Vignette = 1,
  Grain = 2,
  Rain = 3,
  Snow = 4,
  Aurora = 5,
  Grid = 6,
  Bokeh = 7,
};
inline constexpr std::array<std::string_view, 8> kOverlayKindWords{
    "scanlines", "vignette", "grain", "rain", "snow", "aurora", "grid", "bokeh",
};
inline std::span<const std::string_view> json_words(std::type_identity<OverlayKind>) {
  return kOverlayKindWords;
}

/// The screen edge of the preview's mock taskbar (there is no right edge).
enum class TaskbarPosition : std::uint8_t {
  Bottom = 0,
  Top = 1,
  Left = 2,
};
inline constexpr std::array<std::string_view, 3> kTaskbarPositionWords{
    "bottom", "top", "left",
};
inline std::span<const std::string_view> json_words(std::type_identity<TaskbarPosition>) {
  return kTaskbarPositionWords;
}

/// What a mock window of the preview shows.
enum class MockWindowKind : std::uint8_t {
  Explorer = 0,
  Terminal = 1,
  Editor = 2,
  Media = 3,
  Settings = 4,
  Browser = 5,
};
inline constexpr std::array<std::string_view, 6> kMockWindowKindWords{
    "explorer", "terminal", "editor", "media", "settings", "browser",
};
inline std::span<const std::string_view> json_words(std::type_identity<MockWindowKind>) {
  return kMockWindowKindWords;
}

}  // namespace tamber
