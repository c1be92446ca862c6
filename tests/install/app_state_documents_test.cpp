/*
 * Pins the JSON text in which the desktop layer, the staged library and the theme are kept in the
 * app state table, and checks that it reads back to equal values. Typed save functions are checked
 * by reading the raw text under the same key, then by loading it again. Raw text is also stored
 * directly to show how reading copes with damage: a parse function reports the failure, while the
 * matching load function gives the empty document.
 */
#include "install/app_state_documents.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// GoogleTest builds a new fixture for each test, so a test does not see documents stored by
// another.
class AppStateDocuments : public ::testing::Test {
 protected:
  void store(std::string_view key, std::string_view text) {
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(write_app_state_text(test_.state(), key, text));
  }
  AppState& state() { return test_.state(); }

  testing::TestState test_;
};

WidgetConfig clock_widget() {
  WidgetConfig widget;
  widget.type = WidgetType::Clock;
  widget.position = WidgetPosition{0.1f, 24, WidgetAnchor::TopRight};
  widget.size = WidgetSize{320, 120.5f};
  widget.appearance = WidgetAppearance{WidgetStyle::Glass, "#ff00aa", "#000000", "#ffffff", 12, 0.85f, std::nullopt};
  widget.interactions = {WidgetInteraction::Drag, WidgetInteraction::Hover};
  // The keys are deliberately out of order, and this 0.1 is a JSON number where the position's
  // 0.1f is a 32-bit float; both must be written as 0.1.
  widget.settings = BoxedJsonObject(parse_json_value(R"({"showSeconds":true,"format":"24h","ratio":0.1})").value());
  return widget;
}

// Whole floats keep a decimal, so 24 becomes 24.0. clock_widget sets no animation, so "none" here
// is the default value.
constexpr std::string_view kClockConfigText =
    R"({"type":"clock","position":{"x":0.1,"y":24.0,"anchor":"topRight"},"size":{"width":320.0,"height":120.5},)"
    R"("appearance":{"surface":"glass","accent":"#ff00aa","background":"#000000","foreground":"#ffffff",)"
    R"("cornerRadius":12.0,"opacity":0.85},"animation":"none","interactions":["drag","hover"],)"
    R"("settings":{"format":"24h","ratio":0.1,"showSeconds":true}})";

// A string_view cannot be joined to a string with +, which the longer expected texts need.
std::string clock_config_text() { return std::string(kClockConfigText); }

TEST_F(AppStateDocuments, EmptyTableGivesEmptyDocuments) {
  EXPECT_EQ(load_desktop_layer_state(state()), DesktopLayerState{});
  EXPECT_EQ(load_staged_library(state()), StagedLibrary{});
  EXPECT_EQ(load_app_theme_state(state()), AppThemeState{});
  // Reading a key that is not there succeeds with an empty optional; value() only unwraps the
  // success.
  EXPECT_EQ(read_app_state_text(state(), kDesktopLayerDocument).value(), std::nullopt);

  // Empty members are still written, as null or an empty list, unlike the font of a widget, which
  // is left out.
  EXPECT_EQ(serialize_desktop_layer_state({}), R"({"packId":null,"widgets":[],"overlays":[]})");
  EXPECT_EQ(serialize_staged_library({}), R"({"entries":[]})");
  EXPECT_EQ(serialize_app_theme_state({}), R"({"palette":null,"typography":null})");
}

TEST_F(AppStateDocuments, WidgetConfigIsWrittenInItsFixedForm) {
  // Settings sorted by key, no font when none is named, floats in their shortest 32-bit form.
  EXPECT_EQ(serialize_widget_config(clock_widget()), clock_config_text());
  EXPECT_EQ(serialize_overlay_config(OverlayConfig{OverlayKind::Grain, "#ffffff", 0.1f, 1.5f, 0.3f}),
            R"({"kind":"grain","color":"#ffffff","opacity":0.1,"speed":1.5,"density":0.3})");

  WidgetConfig nested = clock_widget();
  // Sorting goes down into nested objects: "a" moves ahead of "b", and inside "b" the "a" moves
  // ahead of "z".
  nested.settings = BoxedJsonObject(parse_json_value(R"({"b":{"z":1,"a":2},"a":[0.1]})").value());
  nested.appearance.font = FontFamily::Rounded;
  const std::string text = serialize_widget_config(nested);
  EXPECT_NE(text.find(R"("opacity":0.85,"font":"rounded"})"), std::string::npos);
  EXPECT_TRUE(text.ends_with(R"("settings":{"a":[0.1],"b":{"a":2,"z":1}}})"));
}

TEST_F(AppStateDocuments, DesktopLayerRoundTripsThroughTheTable) {
  DesktopLayerState layer;
  layer.pack_id = "neon";
  layer.widgets = {ActiveWidget{"clock", "Show the Clock widget", clock_widget()}};
  layer.overlays = {ActiveOverlay{"rain", "Show the Rain overlay", OverlayConfig{OverlayKind::Rain, "#88aaff", 0.4f, 2, 0.7f}}};
  ASSERT_TRUE(save_desktop_layer_state(state(), layer));

  const std::optional<std::string> stored = read_app_state_text(state(), kDesktopLayerDocument).value();
  ASSERT_TRUE(stored);
  // A widget's config is nested in the layer as an object with the same text
  // serialize_widget_config gives, not as a quoted string.
  EXPECT_EQ(*stored, R"({"packId":"neon","widgets":[{"componentId":"clock","title":"Show the Clock widget","config":)" +
                         clock_config_text() +
                         R"(}],"overlays":[{"componentId":"rain","title":"Show the Rain overlay","config":)"
                         R"({"kind":"rain","color":"#88aaff","opacity":0.4,"speed":2.0,"density":0.7}}]})");
  EXPECT_EQ(load_desktop_layer_state(state()), layer);
}

TEST_F(AppStateDocuments, ThemeAndLibraryRoundTrip) {
  // These are not real colours: palette texts are stored and loaded as they are, without a check
  // of their form.
  const AppThemeState theme{AccentPalette{"#1", "#2", "#3", "#4", "#5", "#6"},
                            TypographyPreset{FontFamily::Geometric, FontFamily::Humanist, FontFamily::SystemMono, 1.1f, 0.02f}};
  ASSERT_TRUE(save_app_theme_state(state(), theme));
  EXPECT_EQ(read_app_state_text(state(), kAppThemeDocument).value(),
            R"({"palette":{"primary":"#1","secondary":"#2","background":"#3","surface":"#4","text":"#5","muted":"#6"},)"
            R"("typography":{"display":"geometric","body":"humanist","mono":"systemMono","scale":1.1,)"
            R"("letterSpacing":0.02}})");
  EXPECT_EQ(load_app_theme_state(state()), theme);

  const StagedLibrary library{{StagedEntry{"neon", "Neon", StagedKind::Sounds, {"Startup -> boot.wav"}, true,
                                           "2026-12-13T17:35:12.345Z"}}};
  ASSERT_TRUE(save_staged_library_document(state(), library));
  EXPECT_EQ(read_app_state_text(state(), kStagedLibraryDocument).value(),
            R"({"entries":[{"packId":"neon","packName":"Neon","kind":"sounds","items":["Startup -> boot.wav"],)"
            R"("sandboxed":true,"stagedAt":"2026-12-13T17:35:12.345Z"}]})");
  EXPECT_EQ(load_staged_library(state()), library);
}

TEST_F(AppStateDocuments, UnreadableStoredTextsGiveTheEmptyDocument) {
  // A complete entry, put ahead of a broken one below to show that one bad entry empties the whole
  // library instead of being skipped.
  const std::string entry =
      R"({"packId":"p","packName":"P","kind":"icons","items":[],"sandboxed":true,"stagedAt":"t"})";
  struct Case {
    const char* name;
    std::string_view key;
    std::string text;
    bool reads;  // false: the empty document
  };
  const Case cases[] = {
      {"not json", kDesktopLayerDocument, "not json", false},
      {"empty object layer", kDesktopLayerDocument, "{}", true},
      {"empty object library", kStagedLibraryDocument, "{}", true},
      {"repeated top-level key", kDesktopLayerDocument, R"({"widgets":[],"widgets":[]})", false},
      {"repeated key in entry", kStagedLibraryDocument,
       R"({"entries":[{"packId":"p","packId":"q","packName":"P","kind":"icons","items":[],"sandboxed":true,)"
       R"("stagedAt":"t"}]})",
       false},
      {"entry without items", kStagedLibraryDocument,
       R"({"entries":[)" + entry + R"(,{"packId":"p","packName":"P","kind":"cursors","sandboxed":true,"stagedAt":"t"}]})",
       false},
      {"unknown kind", kStagedLibraryDocument,
       R"({"entries":[{"packId":"p","packName":"P","kind":"fonts","items":[],"sandboxed":true,"stagedAt":"t"}]})",
       false},
      {"unknown keys skipped", kStagedLibraryDocument,
       R"({"version":2,"entries":[{"extra":{"deep":[1]},"packId":"p","packName":"P","kind":"icons","items":[],)"
       R"("sandboxed":true,"stagedAt":"t"}]})",
       true},
      {"unknown key in widget", kDesktopLayerDocument,
       R"({"widgets":[{"componentId":"c","title":"t","visible":true,"config":)" + clock_config_text() + "}]}", true},
      {"text after the document", kStagedLibraryDocument, R"({"entries":[]} x)", false},
      {"white space after the document", kStagedLibraryDocument, "{\"entries\":[]} \n", true},
      {"theme with a broken palette", kAppThemeDocument, R"({"palette":{"primary":"#1"},"typography":null})", false},
  };
  // The cases share one table, so storing a text must replace what an earlier case left under the
  // same key.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.key, c.text);
    if (c.key == kDesktopLayerDocument) {
      const DesktopLayerState layer = load_desktop_layer_state(state());
      // "{}" parses, but the result equals the empty document. A difference is therefore expected
      // only from a readable text with something in it.
      EXPECT_EQ(layer != DesktopLayerState{}, c.reads && c.text != "{}");
      EXPECT_EQ(parse_desktop_layer_state(c.text).has_value(), c.reads);
    } else if (c.key == kStagedLibraryDocument) {
      const StagedLibrary library = load_staged_library(state());
      // An entry is expected only if the text is readable and names a pack: the readable texts
      // with no entries give 0, and so does the broken one that has a "packId".
      EXPECT_EQ(library.entries.size(), c.reads && c.text.find("packId") != std::string::npos ? 1u : 0u);
      EXPECT_EQ(parse_staged_library(c.text).has_value(), c.reads);
    } else {
      // The one theme case is unreadable, so the empty theme is the only result to expect.
      EXPECT_EQ(load_app_theme_state(state()), AppThemeState{});
      EXPECT_EQ(parse_app_theme_state(c.text).has_value(), c.reads);
    }
  }
  EXPECT_EQ(parse_desktop_layer_state(R"({"widgets":[],"widgets":[]})").error().description,
            "duplicate field `widgets`");
}

TEST_F(AppStateDocuments, AbsentKeysReadAsEmpty) {
  const DesktopLayerState layer = parse_desktop_layer_state(R"({"overlays":[]})").value();
  EXPECT_EQ(layer.pack_id, std::nullopt);
  EXPECT_TRUE(layer.widgets.empty());
  // The palette is absent and the typography null; both read as not set.
  EXPECT_EQ(parse_app_theme_state(R"({"typography":null})").value(), AppThemeState{});
}

TEST_F(AppStateDocuments, RawTextIsKeptAndDeleted) {
  store(kDesktopLayerDocument, "{\"packId\": null}");
  // The space after the colon survives, so the raw functions store the text as given and do not
  // write it anew in the fixed form.
  EXPECT_EQ(read_app_state_text(state(), kDesktopLayerDocument).value(), "{\"packId\": null}");
  ASSERT_TRUE(delete_app_state_document(state(), kDesktopLayerDocument));
  EXPECT_EQ(read_app_state_text(state(), kDesktopLayerDocument).value(), std::nullopt);
  // Deleting a document that is already gone counts as success.
  EXPECT_TRUE(delete_app_state_document(state(), kDesktopLayerDocument));

  ASSERT_TRUE(save_sandbox_wallpaper(state(), "C:\\Users\\me\\current.bmp"));
  // The path is stored as a JSON string, so it has quotes around it and its backslashes are
  // doubled.
  EXPECT_EQ(read_app_state_text(state(), kSandboxWallpaperDocument).value(), R"("C:\\Users\\me\\current.bmp")");
}

TEST_F(AppStateDocuments, RemovingAComponentLeavesTheOthers) {
  DesktopLayerState layer;
  // Two widgets share the id "a" and both must go. The overlay with that id stays, since removal
  // looks at one list only.
  layer.widgets = {ActiveWidget{"a", "A", {}}, ActiveWidget{"b", "B", {}}, ActiveWidget{"a", "A2", {}}};
  layer.overlays = {ActiveOverlay{"a", "A", {}}};
  const DesktopLayerState without = remove_active_widget(layer, "a");
  ASSERT_EQ(without.widgets.size(), 1u);
  EXPECT_EQ(without.widgets[0].component_id, "b");
  EXPECT_EQ(without.overlays.size(), 1u);
  // This starts from the first layer again, which the widget removal left unchanged because it
  // returned its result as a new value.
  EXPECT_TRUE(remove_active_overlay(layer, "a").overlays.empty());
}

}  // namespace
}  // namespace tamber
