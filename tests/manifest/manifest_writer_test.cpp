/*
 * Checks the JSON text that the manifest writer produces, both against exact strings and by
 * parsing it back. The large case starts from a fixture file, which is parsed, written in two
 * styles and compared with its own bytes. The small cases build values by hand, so one changed
 * field shows up as one changed piece of expected text. Key order, number form and the choice
 * between leaving a field out, writing null and writing an empty list are all compared, so a
 * change to any of them in the writer breaks tests here.
 */
#include "manifest/manifest_writer.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/value.h"
#include "manifest/manifest_reader.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

std::string read_fixture(const char* name) {
  return testing::read_file(std::string(TAMBER_SOURCE_DIR) + "/tests/fixtures/manifest/" + name);
}

// The text without white space outside its strings.
std::string without_white_space(std::string_view text) {
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out.push_back(c);
      // An escape pair is copied as a unit, so an escaped quote does not end the string. In "a\"
      // b" the space after the quote is still inside the string and is kept.
      if (c == '\\') {
        // Reads one character ahead without a bounds check, so the text must not end in a
        // backslash. Well-formed JSON meets this.
        out.push_back(text[++i]);
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
      out.push_back(c);
    } else if (c != ' ' && c != '\n') {
      // Outside strings just the space and the newline are dropped. A tab or carriage return there
      // would be kept and make the comparison with the compact text fail.
      out.push_back(c);
    }
  }
  return out;
}

// Leaves the tags, preview scenes, permissions and components at their defaults, which are written
// as empty lists. The two nullopt author fields stand for optional keys that must not show up in
// the text.
PackManifest minimal_manifest() {
  PackManifest manifest;
  manifest.schema_version = 1;
  manifest.id = "p";
  manifest.name = "P";
  manifest.version = "1.0.0";
  manifest.description = "d";
  manifest.author = PackAuthor{"a", "A", std::nullopt, std::nullopt};
  manifest.license = "L";
  manifest.supported_platforms = {Platform::Windows};
  manifest.minimum_app_version = "1.0.0";
  return manifest;
}

// Animation, interactions and settings keep their defaults. The whole numbers given here land in
// floating-point fields, so 56 is written as 56.0 and 300 as 300.0.
WidgetConfig sample_widget() {
  WidgetConfig widget;
  widget.type = WidgetType::Clock;
  widget.position = WidgetPosition{56, 48, WidgetAnchor::TopRight};
  widget.size = WidgetSize{300, 128};
  widget.appearance = WidgetAppearance{WidgetStyle::Solid, "#1", "#2", "#3", 18, 1, std::nullopt};
  return widget;
}

TEST(ManifestWriter, PrettyTextOfTheFullFixtureIsByteForByteTheFixture) {
  const std::string fixture = read_fixture("full_manifest.json");
  // Stops at once on an empty text, which would otherwise show up as a less clear parse error.
  ASSERT_FALSE(fixture.empty());
  const auto manifest = parse_pack_manifest_bytes(fixture);
  ASSERT_TRUE(manifest.has_value()) << manifest.error().full_text();

  // Equality of bytes ties the fixture to the writer's key order, two-space indent and number
  // form. Whoever edits the fixture must keep to these, down to how the text ends.
  EXPECT_EQ(serialize_pack_manifest_pretty(*manifest), fixture);
  const std::string compact = serialize_pack_manifest(*manifest);
  EXPECT_EQ(compact, without_white_space(fixture));

  // Both styles must parse back to an equal manifest, so the indentation carries no meaning and no
  // field is lost on the way.
  for (const std::string& text : {compact, serialize_pack_manifest_pretty(*manifest)}) {
    const auto again = parse_pack_manifest(text);
    ASSERT_TRUE(again.has_value()) << again.error().full_text();
    EXPECT_EQ(*again, *manifest);
  }
  // Reading from an already parsed JSON value has to give the same manifest as reading from the
  // bytes.
  const auto from_value = pack_manifest_from_value(*parse_json_value(fixture));
  ASSERT_TRUE(from_value.has_value()) << from_value.error().full_text();
  EXPECT_EQ(*from_value, *manifest);
}

TEST(ManifestWriter, LeavesOutAbsentFieldsAndKeepsEmptyLists) {
  PackManifest manifest = minimal_manifest();
  EXPECT_EQ(serialize_pack_manifest(manifest),
            R"({"schemaVersion":1,"id":"p","name":"P","version":"1.0.0","description":"d",)"
            R"("author":{"id":"a","name":"A"},"license":"L","supportedPlatforms":["windows"],"tags":[],)"
            R"("minimumAppVersion":"1.0.0","previewScenes":[],"permissions":[],"components":[]})");
  // An empty list stays on one line as [] in pretty text, and the last member has no comma after
  // it.
  const std::string pretty = serialize_pack_manifest_pretty(manifest);
  EXPECT_NE(pretty.find("\n  \"tags\": [],\n"), std::string::npos);
  EXPECT_NE(pretty.find("\n  \"components\": []\n}"), std::string::npos);
  EXPECT_TRUE(pretty.starts_with("{\n  \"schemaVersion\": 1,\n"));
  EXPECT_TRUE(pretty.ends_with("}"));

  // The cursors are first left untouched and the key is missing, unlike the manifest's own lists,
  // which appear as []. Once one binding is set, the key follows after the target.
  PackComponent component;
  component.id = "c";
  component.type = ComponentType::CursorSet;
  component.platform = ComponentPlatform::Shared;
  component.target = ComponentTarget::SystemCursors;
  EXPECT_EQ(write_json_text(component), R"({"id":"c","type":"cursorSet","platform":"shared","target":"systemCursors"})");
  component.cursors = {CursorBinding{CursorRole::Hand, "h.png"}};
  EXPECT_EQ(write_json_text(component),
            R"({"id":"c","type":"cursorSet","platform":"shared","target":"systemCursors",)"
            R"("cursors":[{"role":"hand","source":"h.png"}]})");

  EXPECT_EQ(write_json_text(PreviewScene{"s", "S", std::nullopt, std::nullopt, std::nullopt}), R"({"id":"s","name":"S"})");
  EXPECT_EQ(write_json_text(sample_widget().appearance),
            R"({"surface":"solid","accent":"#1","background":"#2","foreground":"#3","cornerRadius":18.0,"opacity":1.0})");
}

TEST(ManifestWriter, WritesWidgetSettingsSortedWithTheirNumberKinds) {
  WidgetConfig widget = sample_widget();
  // Object keys come out in byte order, so "Zone" precedes "format" because capitals sort before
  // small letters. Nested objects are sorted too, while the array keeps its order. Numbers keep
  // their kind: 600 stays an integer and 1.0 keeps its fraction.
  widget.settings = BoxedJsonObject(
      *parse_json_value(R"({"showSeconds": true, "format": "HH:mm", "showDate": false, "Zone": "x",)"
                        R"( "maxLength": 600, "speed": 0.4, "scale": 1.0, "inner": {"b": 1, "a": [2, {}]}})"));
  EXPECT_EQ(write_json_text(widget),
            R"({"type":"clock","position":{"x":56.0,"y":48.0,"anchor":"topRight"},"size":{"width":300.0,"height":128.0},)"
            R"("appearance":{"surface":"solid","accent":"#1","background":"#2","foreground":"#3","cornerRadius":18.0,)"
            R"("opacity":1.0},"animation":"none","interactions":[],"settings":{"Zone":"x","format":"HH:mm",)"
            R"("inner":{"a":[2,{}],"b":1},"maxLength":600,"scale":1.0,"showDate":false,"showSeconds":true,"speed":0.4}})");
}

TEST(ManifestWriter, EscapesTextsAndWritesNonFiniteFloatsAsNull) {
  PackComponent component;
  component.id = "c";
  // The tab, quote, backslash and newline must be escaped. The slash and the two UTF-8 bytes of
  // the accented letter pass through unchanged.
  component.label = "a\tb\"c\\d\ne/f\xC3\xA9";
  EXPECT_EQ(write_json_text(component),
            "{\"id\":\"c\",\"type\":\"wallpaper\",\"platform\":\"windows\",\"target\":\"desktop\","
            "\"label\":\"a\\tb\\\"c\\\\d\\ne/f\xC3\xA9\"}");

  // JSON has no form for infinity or NaN, so both become null. The density shows that floats are
  // written with the digits a float needs: 3.14159265f gives 3.1415927, not the longer digits of
  // the same value as a double.
  OverlayConfig overlay{OverlayKind::Grain, "#fff", std::numeric_limits<float>::infinity(), std::nanf(""), 3.14159265f};
  EXPECT_EQ(write_json_text(overlay), R"({"kind":"grain","color":"#fff","opacity":null,"speed":null,"density":3.1415927})");
  EXPECT_EQ(write_json_text(overlay, JsonStyle::Pretty),
            "{\n  \"kind\": \"grain\",\n  \"color\": \"#fff\",\n  \"opacity\": null,\n  \"speed\": null,\n"
            "  \"density\": 3.1415927\n}");
}

TEST(ManifestWriter, IsDeterministic) {
  const auto manifest = parse_pack_manifest_bytes(read_fixture("full_manifest.json"));
  ASSERT_TRUE(manifest.has_value());
  const PackManifest copy = *manifest;
  EXPECT_EQ(serialize_pack_manifest(*manifest), serialize_pack_manifest(copy));
  EXPECT_EQ(serialize_pack_manifest_pretty(*manifest), serialize_pack_manifest_pretty(copy));
}

TEST(ManifestWriter, MemberWritersWriteTheirKeys) {
  const PackManifest manifest = minimal_manifest();
  std::string out;
  // The writer appends to the string it was given, so the string has to outlive it and is compared
  // after the outer object is closed.
  JsonWriter w(out);
  w.begin_object();
  serialize_manifest_field(w, manifest);
  // Through this field writer an absent artwork is an explicit null. In a PreviewScene the absent
  // fields are left out instead.
  serialize_artwork_option_field(w, "artwork", std::nullopt);
  serialize_artwork_option_field(w, "cover", ArtworkSpec{90, {}, ArtworkPatternKind::Waves, {}, 0.5f, 0, 3});
  serialize_accent_palette_field(w, AccentPalette{"1", "2", "3", "4", "5", "6"});
  serialize_typography_preset_field(w, std::optional<TypographyPreset>{});
  serialize_preview_scenes_field(w, "scenes", {});
  serialize_component_type_field(w, "componentType", ComponentType::StartMenuAppearance);
  serialize_component_target_field(w, ComponentTarget::WindowFrames);
  serialize_cursor_role_field(w, CursorRole::UpArrow);
  serialize_icon_slot_field(w, IconSlot::ControlPanel);
  serialize_sound_event_field(w, SoundEvent::EmptyRecycleBin);
  // The three value writers from here on emit no key of their own. The caller must write a key, or
  // open an array, before calling them.
  w.key("platforms");
  w.begin_array();
  serialize_platform(w, Platform::Macos);
  w.end_array();
  w.key("overlay");
  serialize_overlay_config(w, OverlayConfig{OverlayKind::Aurora, "#0", 1, 0.5f, 2});
  w.key("layout");
  serialize_preview_layout(w, PreviewLayout{});
  w.end_object();
  // The manifest part is taken from the writer itself, so this test covers how it is nested and
  // leaves its content to the tests above.
  EXPECT_EQ(out, R"({"manifest":)" + serialize_pack_manifest(manifest) +
                     R"(,"artwork":null,"cover":{"angle":90.0,"stops":[],"pattern":"waves","accents":[],"intensity":0.5,)"
                     R"("vignette":0.0,"seed":3},"palette":{"primary":"1","secondary":"2","background":"3","surface":"4",)"
                     R"("text":"5","muted":"6"},"typography":null,"scenes":[],"componentType":"startMenuAppearance",)"
                     R"("target":"windowFrames","role":"upArrow","slot":"controlPanel","event":"emptyRecycleBin",)"
                     R"("platforms":["macos"],"overlay":{"kind":"aurora","color":"#0","opacity":1.0,"speed":0.5,)"
                     R"("density":2.0},"layout":{"icons":[],"windows":[],"taskbar":{"position":"bottom","height":0.0,)"
                     R"("opacity":0.0,"blur":0.0,"cornerRadius":0.0,"floating":false,"background":"","foreground":""}}})");
}

}  // namespace
}  // namespace tamber
