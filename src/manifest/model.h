// The manifest model: PackManifest, the content of a pack's manifest.json, and
// every record nested in it, as plain values that own their texts and lists.
// Fields stand in field order (the order of the array form and of the written
// keys). A field the manifest may leave out is std::optional; a list or word
// with a default starts at that default. Reading checks form only: ranges,
// paths and agreement between fields are validation's.
//
// Every record here has a JSON descriptor (json_record), so besides the
// manifest entry points of manifest_reader.h and manifest_writer.h a single
// record embedded in another document reads and writes with the generic
// functions: read_json_text<AccentPalette>(text), read_json_value<WidgetConfig>(tree),
// write_json_text(overlay), or JsonCodec<T> inside another record's table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "json/boxed_json.h"
#include "json/record.h"
#include "manifest/words.h"

namespace tamber {

struct ArtworkStop {
  std::string color;
  float at = 0;
  friend bool operator==(const ArtworkStop&, const ArtworkStop&) = default;
};

/// A picture described as data: a gradient, a pattern in accent colours, a vignette and a seed.
struct ArtworkSpec {
  float angle = 0;
  std::vector<ArtworkStop> stops;
  ArtworkPatternKind pattern = ArtworkPatternKind::Grid;
  std::vector<std::string> accents;
  float intensity = 0;
  float vignette = 0;
  std::uint32_t seed = 0;
  friend bool operator==(const ArtworkSpec&, const ArtworkSpec&) = default;
};

struct CursorBinding {
  CursorRole role = CursorRole::Arrow;
  std::string source;
  friend bool operator==(const CursorBinding&, const CursorBinding&) = default;
};

struct IconBinding {
  IconSlot slot = IconSlot::ThisPc;
  std::string source;
  friend bool operator==(const IconBinding&, const IconBinding&) = default;
};

struct SoundBinding {
  SoundEvent event = SoundEvent::Startup;
  std::string source;
  friend bool operator==(const SoundBinding&, const SoundBinding&) = default;
};

struct AccentPalette {
  std::string primary;
  std::string secondary;
  std::string background;
  std::string surface;
  std::string text;
  std::string muted;
  friend bool operator==(const AccentPalette&, const AccentPalette&) = default;
};

struct TypographyPreset {
  FontFamily display = FontFamily::SystemSans;
  FontFamily body = FontFamily::SystemSans;
  FontFamily mono = FontFamily::SystemSans;
  float scale = 0;
  float letter_spacing = 0;
  friend bool operator==(const TypographyPreset&, const TypographyPreset&) = default;
};

struct WidgetAppearance {
  WidgetStyle surface = WidgetStyle::Glass;
  std::string accent;
  std::string background;
  std::string foreground;
  float corner_radius = 0;
  float opacity = 0;
  std::optional<FontFamily> font;  // none: the page draws "systemSans"
  friend bool operator==(const WidgetAppearance&, const WidgetAppearance&) = default;
};

struct WidgetPosition {
  float x = 0;
  float y = 0;
  WidgetAnchor anchor = WidgetAnchor::TopLeft;
  friend bool operator==(const WidgetPosition&, const WidgetPosition&) = default;
};

struct WidgetSize {
  float width = 0;
  float height = 0;
  friend bool operator==(const WidgetSize&, const WidgetSize&) = default;
};

struct WidgetConfig {
  WidgetType type = WidgetType::Clock;
  WidgetPosition position;
  WidgetSize size;
  WidgetAppearance appearance;
  WidgetAnimation animation = WidgetAnimation::None;
  std::vector<WidgetInteraction> interactions;
  /// Named values the widget's type reads, held unchanged: an object whose
  /// names sort in byte order (a repeated name keeps its last value); whole
  /// numbers stay integers, other numbers are doubles.
  BoxedJsonObject settings;
  friend bool operator==(const WidgetConfig&, const WidgetConfig&) = default;
};

struct OverlayConfig {
  OverlayKind kind = OverlayKind::Scanlines;
  std::string color;
  float opacity = 0;
  float speed = 0;
  float density = 0;
  friend bool operator==(const OverlayConfig&, const OverlayConfig&) = default;
};

/// One thing a pack changes; which payload field matters depends on `type`
/// (validation holds them together, reading keeps whatever was given).
struct PackComponent {
  std::string id;
  ComponentType type = ComponentType::Wallpaper;
  ComponentPlatform platform = ComponentPlatform::Windows;
  ComponentTarget target = ComponentTarget::Desktop;
  std::optional<std::string> label;
  std::optional<std::string> source;
  std::optional<ArtworkSpec> artwork;
  std::optional<WidgetConfig> widget;
  std::optional<OverlayConfig> overlay;
  std::optional<AccentPalette> palette;
  std::optional<TypographyPreset> typography;
  std::vector<SoundBinding> sounds;
  std::vector<IconBinding> icons;
  std::vector<CursorBinding> cursors;
  std::optional<std::string> notes;
  friend bool operator==(const PackComponent&, const PackComponent&) = default;
};

struct PreviewScene {
  std::string id;
  std::string name;
  std::optional<std::string> image;
  std::optional<ArtworkSpec> artwork;
  std::optional<std::string> description;
  friend bool operator==(const PreviewScene&, const PreviewScene&) = default;
};

struct TaskbarStyle {
  TaskbarPosition position = TaskbarPosition::Bottom;
  float height = 0;
  float opacity = 0;
  float blur = 0;
  float corner_radius = 0;
  bool floating = false;
  std::string background;
  std::string foreground;
  friend bool operator==(const TaskbarStyle&, const TaskbarStyle&) = default;
};

/// A window of the preview's simulated desktop; numbers are fractions of the screen.
struct MockWindow {
  std::string id;
  std::string title;
  MockWindowKind kind = MockWindowKind::Explorer;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const MockWindow&, const MockWindow&) = default;
};

struct MockIcon {
  std::string id;
  std::string label;
  IconSlot slot = IconSlot::ThisPc;
  friend bool operator==(const MockIcon&, const MockIcon&) = default;
};

struct PreviewLayout {
  std::vector<MockIcon> icons;
  std::vector<MockWindow> windows;
  TaskbarStyle taskbar;
  friend bool operator==(const PreviewLayout&, const PreviewLayout&) = default;
};

struct PackAuthor {
  std::string id;
  std::string name;
  std::optional<std::string> url;
  std::optional<std::string> bio;
  friend bool operator==(const PackAuthor&, const PackAuthor&) = default;
};

struct PackManifest {
  std::uint32_t schema_version = 0;
  std::string id;
  std::string name;
  std::string version;
  std::string description;
  PackAuthor author;
  std::string license;
  std::vector<Platform> supported_platforms;
  std::vector<std::string> tags;
  std::string minimum_app_version;
  std::optional<std::string> thumbnail;
  std::optional<ArtworkSpec> artwork;
  std::vector<PreviewScene> preview_scenes;
  std::optional<PreviewLayout> preview_layout;
  std::vector<PermissionScope> permissions;
  std::vector<PackComponent> components;
  friend bool operator==(const PackManifest&, const PackManifest&) = default;
};

// The JSON descriptors (manifest/model.cpp).
const JsonRecord<ArtworkStop>& json_record(std::type_identity<ArtworkStop>);
const JsonRecord<ArtworkSpec>& json_record(std::type_identity<ArtworkSpec>);
const JsonRecord<CursorBinding>& json_record(std::type_identity<CursorBinding>);
const JsonRecord<IconBinding>& json_record(std::type_identity<IconBinding>);
const JsonRecord<SoundBinding>& json_record(std::type_identity<SoundBinding>);
const JsonRecord<AccentPalette>& json_record(std::type_identity<AccentPalette>);
const JsonRecord<TypographyPreset>& json_record(std::type_identity<TypographyPreset>);
const JsonRecord<WidgetAppearance>& json_record(std::type_identity<WidgetAppearance>);
const JsonRecord<WidgetPosition>& json_record(std::type_identity<WidgetPosition>);
const JsonRecord<WidgetSize>& json_record(std::type_identity<WidgetSize>);
const JsonRecord<WidgetConfig>& json_record(std::type_identity<WidgetConfig>);
const JsonRecord<OverlayConfig>& json_record(std::type_identity<OverlayConfig>);
const JsonRecord<PackComponent>& json_record(std::type_identity<PackComponent>);
const JsonRecord<PreviewScene>& json_record(std::type_identity<PreviewScene>);
const JsonRecord<TaskbarStyle>& json_record(std::type_identity<TaskbarStyle>);
const JsonRecord<MockWindow>& json_record(std::type_identity<MockWindow>);
const JsonRecord<MockIcon>& json_record(std::type_identity<MockIcon>);
const JsonRecord<PreviewLayout>& json_record(std::type_identity<PreviewLayout>);
const JsonRecord<PackAuthor>& json_record(std::type_identity<PackAuthor>);
const JsonRecord<PackManifest>& json_record(std::type_identity<PackManifest>);

}  // namespace tamber
