// Writing the manifest model: the whole PackManifest compact (database columns,
// command results) or pretty (every manifest.json: two spaces a level, no final
// line break), and the member writers that other documents reuse for records
// and words of the model. Keys come in field order; an optional field without
// a value is left out, a component's empty sound, icon and cursor lists are
// left out, every other list is written even when empty. Equal records give
// equal bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/writer.h"
#include "manifest/model.h"

namespace tamber {

std::string serialize_pack_manifest(const PackManifest& manifest);
std::string serialize_pack_manifest_pretty(const PackManifest& manifest);

/// The member "manifest" holding the manifest, in an object the caller writes.
void serialize_manifest_field(JsonWriter& writer, const PackManifest& manifest);

/// An ArtworkSpec object as a value (its compact text keys the wallpaper cache).
void serialize_artwork_spec(JsonWriter& writer, const ArtworkSpec& artwork);
/// The member `key` holding the artwork, or null when there is none.
void serialize_artwork_option_field(JsonWriter& writer, std::string_view key,
                                    const std::optional<ArtworkSpec>& artwork);
/// The member "palette"; the optional form writes null when there is none.
void serialize_accent_palette_field(JsonWriter& writer, const AccentPalette& palette);
void serialize_accent_palette_field(JsonWriter& writer, const std::optional<AccentPalette>& palette);
/// The member "typography"; the optional form writes null when there is none.
void serialize_typography_preset_field(JsonWriter& writer, const TypographyPreset& typography);
void serialize_typography_preset_field(JsonWriter& writer, const std::optional<TypographyPreset>& typography);
void serialize_widget_config(JsonWriter& writer, const WidgetConfig& widget);
void serialize_overlay_config(JsonWriter& writer, const OverlayConfig& overlay);
/// The member `key` holding the list of scenes.
void serialize_preview_scenes_field(JsonWriter& writer, std::string_view key, const std::vector<PreviewScene>& scenes);
void serialize_preview_layout(JsonWriter& writer, const PreviewLayout& layout);

// Words.
void serialize_platform(JsonWriter& writer, Platform platform);
/// The member `key` holding a ComponentType word.
void serialize_component_type_field(JsonWriter& writer, std::string_view key, ComponentType type);
/// The members "target", "role", "slot" and "event".
void serialize_component_target_field(JsonWriter& writer, ComponentTarget target);
void serialize_cursor_role_field(JsonWriter& writer, CursorRole role);
void serialize_icon_slot_field(JsonWriter& writer, IconSlot slot);
void serialize_sound_event_field(JsonWriter& writer, SoundEvent event);

}  // namespace tamber
