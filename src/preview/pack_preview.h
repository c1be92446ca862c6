// The pack preview: everything the simulated desktop of the preview dialog
// draws for one pack (wallpaper, lock screen, icons and mock windows, taskbar,
// widgets and overlays, colours and fonts, and the pack's cursors, sounds and
// icon pictures with their files resolved on disk), plus the per-component
// change list and a fixed notice that it is a simulation. It reads the pack
// and its files and writes nothing; it is the same in every mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/pack_record.h"
#include "core/result.h"
#include "install/component_change.h"
#include "json/codec.h"
#include "manifest/model.h"
#include "platform/theme_platform.h"
#include "state/app_state.h"

namespace tamber {

inline constexpr std::string_view kSimulationNotice =
    "This is a simulation inside Tamber. Nothing here affects your real desktop.";

struct PreviewWidget {
  std::string component_id;
  std::string title;  // the component's display name
  WidgetConfig config;
};

struct PreviewOverlay {
  std::string component_id;
  std::string title;
  OverlayConfig config;
};

/// A bound file resolved inside the pack; available exactly when `path` is set.
struct PreviewSound {
  SoundEvent event = SoundEvent::Startup;
  std::string label;
  std::optional<std::string> path;
};

struct PreviewCursor {
  CursorRole role = CursorRole::Arrow;
  std::string label;
  std::optional<std::string> path;
};

struct PreviewIcon {
  IconSlot slot = IconSlot::ThisPc;
  std::string label;
  std::optional<std::string> path;
};

struct PackPreview {
  std::string pack_id;
  std::string pack_name;
  std::vector<PreviewScene> scenes;
  PreviewLayout layout;
  std::optional<ArtworkSpec> wallpaper;
  std::optional<std::string> wallpaper_image;
  std::optional<ArtworkSpec> lock_screen;
  std::vector<PreviewWidget> widgets;
  std::vector<PreviewOverlay> overlays;
  AccentPalette palette;
  std::optional<TypographyPreset> typography;
  std::vector<PreviewSound> sounds;
  std::vector<PreviewCursor> cursors;
  std::vector<PreviewIcon> icons;
  std::vector<ComponentChange> changes;
};

/// The palette used when a pack supplies none.
AccentPalette default_preview_palette();

/// The simulated desktop of a manifest without a layout of its own, its
/// taskbar in the palette's background and text colours.
PreviewLayout default_preview_layout(const AccentPalette& palette);

/// The preview of a record; never fails. Files that are missing or break the
/// pack path rules leave their entries unavailable.
PackPreview build_pack_preview(const PackRecord& record, const ThemePlatform& platform);

/// The work of `preview_build`: loads the pack and builds its preview. Fails
/// with NotFound "That pack is not in your catalogue." or the database error.
Result<PackPreview> preview_pack(AppState& state, std::string_view pack_id);

void serialize_pack_preview(JsonWriter& writer, const PackPreview& preview);

template <>
struct JsonCodec<PackPreview> {
  static void write(JsonWriter& writer, const PackPreview& preview) { serialize_pack_preview(writer, preview); }
};

}  // namespace tamber
