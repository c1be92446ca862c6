/*
 * Builds the data for a simulated desktop from one pack record and writes it as JSON. A walk over
 * the manifest's components fills the lists of the preview directly but keeps wallpaper and
 * palette aside, because their fallbacks can be chosen only once every component has been seen.
 * The palette is settled before the layout, since the default layout takes its taskbar colours
 * from it. Files are resolved while the preview is built, so the serializer only writes what it is
 * given.
 */
#include "preview/pack_preview.h"

#include "catalogue/pack_summary.h"
#include "manifest/labels.h"
#include "manifest/manifest_writer.h"
#include "preview/pack_detail.h"

namespace tamber {
namespace {

// A component without a source and one whose file cannot be resolved both end as an empty path, so
// callers need to test for only one case.
std::optional<std::string> resolve_source(const PackRecord& record, const std::optional<std::string>& source) {
  if (!source) return std::nullopt;
  return resolve_pack_file(record, *source);
}

// The walk over the components in manifest order; each type feeds its part of
// the preview, and for palettes, typography and the lock screen the last one wins.
struct PreviewWalk {
  const PackRecord& record;
  // Filled in place during the walk, so the preview must outlive this object.
  PackPreview& preview;
  // Stays empty until a wallpaper component with artwork is met, and so also serves as the mark
  // that the choice is made.
  std::optional<ArtworkSpec> wallpaper;
  std::optional<std::string> wallpaper_image;
  std::optional<AccentPalette> palette;

  void visit(const PackComponent& component) {
    switch (component.type) {
      case ComponentType::Wallpaper:
        // The first wallpaper with artwork decides; until then each one's
        // picture replaces the last.
        if (!wallpaper) {
          // Artwork and picture are taken from the same component. With a first wallpaper that has
          // only picture A and a second with artwork and picture B, the result is the second's
          // artwork and B. If the second had no source, the picture would end up empty rather than
          // stay A.
          wallpaper = component.artwork;
          wallpaper_image = resolve_source(record, component.source);
        }
        break;
      case ComponentType::LockScreenWallpaper:
        // Assigned even when this component has no artwork, so a later lock screen without artwork
        // clears an earlier one.
        preview.lock_screen = component.artwork;
        break;
      case ComponentType::CursorSet:
        // Bindings are appended, so several cursor sets add up, and a role bound twice appears
        // twice. Sounds and icons work the same way.
        for (const CursorBinding& binding : component.cursors) {
          preview.cursors.push_back({binding.role, std::string(cursor_role_label(binding.role)),
                                     resolve_pack_file(record, binding.source)});
        }
        break;
      case ComponentType::SoundScheme:
        for (const SoundBinding& binding : component.sounds) {
          preview.sounds.push_back({binding.event, std::string(sound_event_label(binding.event)),
                                    resolve_pack_file(record, binding.source)});
        }
        break;
      case ComponentType::IconSet:
        for (const IconBinding& binding : component.icons) {
          preview.icons.push_back(
              {binding.slot, std::string(icon_slot_label(binding.slot)), resolve_pack_file(record, binding.source)});
        }
        break;
      case ComponentType::DesktopWidget:
        // A widget component without a configuration is left out of the preview; the check also
        // guards the dereference below. Overlays follow the same rule.
        if (component.widget) {
          preview.widgets.push_back({component.id, component_display_name(component), *component.widget});
        }
        break;
      case ComponentType::DesktopOverlay:
        if (component.overlay) {
          preview.overlays.push_back({component.id, component_display_name(component), *component.overlay});
        }
        break;
      case ComponentType::AccentPalette:
        // Replaces whatever is there, including a palette borrowed from a taskbar, Start menu or
        // window component.
        palette = component.palette;
        break;
      case ComponentType::TypographyPreset:
        preview.typography = component.typography;
        break;
      case ComponentType::TaskbarAppearance:
      case ComponentType::StartMenuAppearance:
      case ComponentType::WindowAppearance:
        // These components only lend a palette while none is set. A taskbar with palette A
        // followed by an accent palette B gives B, and B followed by a window appearance with C
        // also stays B.
        if (!palette && component.palette) palette = component.palette;
        break;
    }
  }
};

// Sounds, cursors and icons: the binding's own key, its label, then the file
// as resolved and whether there is one.
template <class Entry, class WriteKey>
void serialize_bound_files(JsonWriter& writer, std::string_view key, const std::vector<Entry>& entries,
                           WriteKey write_key) {
  writer.key(key);
  writer.begin_array();
  for (const Entry& entry : entries) {
    writer.begin_object();
    // The caller writes the one member that differs between the three kinds; it must write a
    // complete member, as the object is already open.
    write_key(entry);
    writer.member("label", entry.label);
    writer.member("path", entry.path);
    // Derived from the path at this point, so the two members cannot contradict each other.
    writer.member("available", entry.path.has_value());
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace

AccentPalette default_preview_palette() {
  return AccentPalette{
      .primary = "#8B5CF6",
      .secondary = "#22D3EE",
      .background = "#0A0B0F",
      .surface = "#15171F",
      .text = "#F4F5F8",
      .muted = "#8A8FA3",
  };
}

// Only the taskbar colours depend on the palette; icons, window and measurements are fixed.
PreviewLayout default_preview_layout(const AccentPalette& palette) {
  return PreviewLayout{
      .icons =
          {
              {"this-pc", "This PC", IconSlot::ThisPc},
              {"documents", "Documents", IconSlot::Documents},
              {"pictures", "Pictures", IconSlot::Pictures},
              {"recycle-bin", "Recycle Bin", IconSlot::RecycleBinEmpty},
          },
      .windows = {{"explorer", "Documents", MockWindowKind::Explorer, 0.26f, 0.2f, 0.44f, 0.46f}},
      .taskbar =
          {
              .position = TaskbarPosition::Bottom,
              .height = 48,
              .opacity = 0.82f,
              .blur = 20,
              .corner_radius = 12,
              .floating = false,
              .background = palette.background,
              .foreground = palette.text,
          },
  };
}

PackPreview build_pack_preview(const PackRecord& record, const ThemePlatform& platform) {
  const PackManifest& manifest = record.manifest;
  PackPreview preview;
  preview.pack_id = record.id;
  preview.pack_name = manifest.name;
  preview.scenes = manifest.preview_scenes;

  // The walk holds references to the record and the preview, both of which live until this
  // function returns. The three empty optionals are wallpaper, picture and palette.
  PreviewWalk walk{record, preview, std::nullopt, std::nullopt, std::nullopt};
  for (const PackComponent& component : manifest.components) walk.visit(component);

  // Must come before the layout, which reads preview.palette for its default taskbar. A layout
  // supplied by the manifest is taken unchanged, without these colours being applied to it.
  preview.palette = walk.palette.value_or(default_preview_palette());
  preview.layout = manifest.preview_layout.value_or(default_preview_layout(preview.palette));
  preview.changes = catalogue_component_changes(manifest, platform);
  // Here a wallpaper component's artwork wins over the manifest's, the
  // reverse of the summary's cover.
  preview.wallpaper = walk.wallpaper ? walk.wallpaper : manifest.artwork;
  // Independent of the artwork chosen above: a wallpaper component with a picture but no artwork
  // gives the manifest's artwork together with the component's picture.
  preview.wallpaper_image = walk.wallpaper_image;
  return preview;
}

Result<PackPreview> preview_pack(AppState& state, std::string_view pack_id) {
  // Loads only the one record, as the preview needs nothing from other packs; a failed load
  // returns its error from here.
  const PackRecord record = TRY(load_pack_by_id(state.db, pack_id));
  return build_pack_preview(record, *state.platform);
}

void serialize_pack_preview(JsonWriter& writer, const PackPreview& preview) {
  writer.begin_object();
  writer.member("packId", preview.pack_id);
  writer.member("packName", preview.pack_name);
  serialize_preview_scenes_field(writer, "scenes", preview.scenes);
  writer.key("layout");
  serialize_preview_layout(writer, preview.layout);
  serialize_artwork_option_field(writer, "wallpaper", preview.wallpaper);
  writer.member("wallpaperImage", preview.wallpaper_image);
  serialize_artwork_option_field(writer, "lockScreen", preview.lock_screen);

  writer.key("widgets");
  writer.begin_array();
  for (const PreviewWidget& widget : preview.widgets) {
    writer.begin_object();
    writer.member("componentId", widget.component_id);
    writer.member("title", widget.title);
    writer.key("config");
    serialize_widget_config(writer, widget.config);
    // Written as a constant, as is the null note below: neither depends on the widget, and
    // PreviewWidget has no fields for them.
    writer.member("implemented", true);
    writer.null_member("note");
    writer.end_object();
  }
  writer.end_array();

  writer.key("overlays");
  writer.begin_array();
  for (const PreviewOverlay& overlay : preview.overlays) {
    writer.begin_object();
    writer.member("componentId", overlay.component_id);
    writer.member("title", overlay.title);
    writer.key("config");
    serialize_overlay_config(writer, overlay.config);
    writer.end_object();
  }
  writer.end_array();

  serialize_accent_palette_field(writer, preview.palette);
  serialize_typography_preset_field(writer, preview.typography);

  // The lambda writes through the same writer captured by reference, so its member lands inside
  // the entry object that serialize_bound_files has just opened.
  serialize_bound_files(writer, "sounds", preview.sounds,
                        [&](const PreviewSound& sound) { serialize_sound_event_field(writer, sound.event); });
  serialize_bound_files(writer, "cursors", preview.cursors,
                        [&](const PreviewCursor& cursor) { serialize_cursor_role_field(writer, cursor.role); });
  serialize_bound_files(writer, "icons", preview.icons,
                        [&](const PreviewIcon& icon) { serialize_icon_slot_field(writer, icon.slot); });
  serialize_component_changes_field(writer, "changes", preview.changes);
  // The same fixed text goes out with every preview, whatever the pack or its components.
  writer.member("simulationNotice", kSimulationNotice);
  writer.end_object();
}

}  // namespace tamber
