/*
 * Writes the manifest model and parts of it as JSON, leaving the form of each record to its
 * JsonCodec, so a record looks the same wherever it is embedded. Two functions return a whole
 * manifest as text; the others append to the caller's JsonWriter. Those named with _field write a
 * key and its value and so need an open object, while the rest write a bare value. Enum values go
 * out as their json_word() text.
 */
#include "manifest/manifest_writer.h"

#include "json/codec.h"

namespace tamber {

std::string serialize_pack_manifest(const PackManifest& manifest) {
  return write_json_text(manifest, JsonStyle::Compact);
}

std::string serialize_pack_manifest_pretty(const PackManifest& manifest) {
  return write_json_text(manifest, JsonStyle::Pretty);
}

void serialize_manifest_field(JsonWriter& writer, const PackManifest& manifest) {
  // key() writes no value, so exactly one must follow before the next key or the end of the
  // object.
  writer.key("manifest");
  JsonCodec<PackManifest>::write(writer, manifest);
}

void serialize_artwork_spec(JsonWriter& writer, const ArtworkSpec& artwork) {
  JsonCodec<ArtworkSpec>::write(writer, artwork);
}

void serialize_artwork_option_field(JsonWriter& writer, std::string_view key,
                                    const std::optional<ArtworkSpec>& artwork) {
  // The key is out before the artwork is looked at, so an empty optional must still produce a
  // value: null. This differs from an optional field inside a manifest record, which is left out
  // together with its key.
  writer.key(key);
  JsonCodec<std::optional<ArtworkSpec>>::write(writer, artwork);
}

void serialize_accent_palette_field(JsonWriter& writer, const AccentPalette& palette) {
  writer.key("palette");
  JsonCodec<AccentPalette>::write(writer, palette);
}

// Chosen by argument type: a caller holding an optional palette gets this form, which keeps the
// member even when there is no palette.
void serialize_accent_palette_field(JsonWriter& writer, const std::optional<AccentPalette>& palette) {
  writer.key("palette");
  JsonCodec<std::optional<AccentPalette>>::write(writer, palette);
}

void serialize_typography_preset_field(JsonWriter& writer, const TypographyPreset& typography) {
  writer.key("typography");
  JsonCodec<TypographyPreset>::write(writer, typography);
}

void serialize_typography_preset_field(JsonWriter& writer, const std::optional<TypographyPreset>& typography) {
  writer.key("typography");
  JsonCodec<std::optional<TypographyPreset>>::write(writer, typography);
}

// Writes no key; to make the widget a member, the caller calls writer.key() first.
void serialize_widget_config(JsonWriter& writer, const WidgetConfig& widget) {
  JsonCodec<WidgetConfig>::write(writer, widget);
}

void serialize_overlay_config(JsonWriter& writer, const OverlayConfig& overlay) {
  JsonCodec<OverlayConfig>::write(writer, overlay);
}

void serialize_preview_scenes_field(JsonWriter& writer, std::string_view key, const std::vector<PreviewScene>& scenes) {
  writer.key(key);
  JsonCodec<std::vector<PreviewScene>>::write(writer, scenes);
}

void serialize_preview_layout(JsonWriter& writer, const PreviewLayout& layout) {
  JsonCodec<PreviewLayout>::write(writer, layout);
}

// A bare word, so a list of platforms can be written by calling this for each element between
// begin_array() and end_array().
void serialize_platform(JsonWriter& writer, Platform platform) { writer.string(json_word(platform)); }

// The caller names the key here, unlike in the word writers below, whose keys are fixed.
void serialize_component_type_field(JsonWriter& writer, std::string_view key, ComponentType type) {
  writer.key(key);
  writer.string(json_word(type));
}

void serialize_component_target_field(JsonWriter& writer, ComponentTarget target) {
  writer.key("target");
  writer.string(json_word(target));
}

void serialize_cursor_role_field(JsonWriter& writer, CursorRole role) {
  writer.key("role");
  writer.string(json_word(role));
}

void serialize_icon_slot_field(JsonWriter& writer, IconSlot slot) {
  writer.key("slot");
  writer.string(json_word(slot));
}

void serialize_sound_event_field(JsonWriter& writer, SoundEvent event) {
  writer.key("event");
  writer.string(json_word(event));
}

}  // namespace tamber
