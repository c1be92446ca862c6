/*
 * Feeds small JSON inputs to the manifest readers and checks the resulting values or the exact
 * fault text. A table of record cases runs each input through two sources, one reading the text
 * directly and one walking an already parsed tree, and states where their faults differ. The next
 * tests look at converted numbers, defaults and order in single records, then at whole manifests
 * built by a helper that appends members to the required ones. Last come nesting depth and the
 * position a fault carries. A reader stops at its first fault, so the order of keys in an input
 * often decides the expected text.
 */
#include "manifest/manifest_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/value.h"

namespace tamber {
namespace {

// The faults of one input through the text source and, when the input parses,
// through the parsed-value source; an empty text means the input read.
struct Outcome {
  std::string text;
  // Has no value when the input is not valid JSON. That differs from an empty string, which means
  // the parsed tree read without a fault.
  std::optional<std::string> value;
};

// The signature is the same whatever T is, so readers of different records fit the one
// function-pointer member of the case table.
template <class T>
Outcome outcome_of(std::string_view input) {
  Outcome out;
  if (auto read = read_json_text<T>(input); !read) out.text = read.error().description;
  // Does not depend on the result above: an input that the text source refuses is still tried as a
  // tree, which is how the table can compare both faults.
  if (auto tree = parse_json_value(input)) {
    auto read = read_json_value<T>(*tree);
    out.value = read ? std::string() : read.error().description;
  }
  return out;
}

// Marks the cases whose repeated key only the text source can see. It stands where a description
// would, but it is compared as a marker and no fault is expected to read like it.
constexpr std::string_view kDuplicateOnlyInText = "(a parsed tree holds each key once)";

struct RecordCase {
  const char* name;
  Outcome (*read)(std::string_view);
  std::string_view input;
  std::string_view description;             // empty: reads
  // Left empty, it means the same text as description, so a row cannot say that the text source
  // fails while the tree reads. The sources differ in three ways here: a null in place of a word
  // is "expected value" in text but a type fault in a tree; surplus array elements are "trailing
  // characters" in text but a length fault in a tree; and a repeated key is gone once parsed.
  std::string_view value_description = {};  // the parsed-value source's, when it differs
};

// Artwork has seven fields, in array form angle, stops, pattern, accents, intensity, vignette and
// seed. The seed must be written as an integer that fits 32 unsigned bits: 4294967295 reads, while
// 4294967296, -1 and 7.0 are refused. The f32 angle, in contrast, takes a plain 1.
constexpr auto kArtwork = &outcome_of<ArtworkSpec>;
constexpr auto kStop = &outcome_of<ArtworkStop>;
// The source is read as plain text: "../a.png" passes, so a successful read says nothing about
// where the path leads.
constexpr auto kCursor = &outcome_of<CursorBinding>;
constexpr auto kIcon = &outcome_of<IconBinding>;
constexpr auto kSound = &outcome_of<SoundBinding>;
// Field names are matched with their case: "Primary" is an unknown key, so it is skipped and the
// fault is the missing `primary`.
constexpr auto kPalette = &outcome_of<AccentPalette>;
constexpr auto kTypography = &outcome_of<TypographyPreset>;
// The font, the seventh element, is optional, so six elements read. Five lack the opacity at index
// 5, and the fault gives that index as the length.
constexpr auto kAppearance = &outcome_of<WidgetAppearance>;
// Type, position, size and appearance are required; animation, interactions and settings may be
// left out but not set to null. The array form follows the same rule, so four elements are enough
// and three give a fault of length 3.
constexpr auto kWidget = &outcome_of<WidgetConfig>;
constexpr auto kOverlay = &outcome_of<OverlayConfig>;
// A null counts as absent for optional single parts such as label and palette, but a list such as
// sounds refuses it. Of the fifteen fields the first four are required, so a four-element array
// reads, and sixteen elements are one too many.
constexpr auto kComponent = &outcome_of<PackComponent>;
constexpr auto kScene = &outcome_of<PreviewScene>;
constexpr auto kScenes = &outcome_of<std::vector<PreviewScene>>;
// The floating flag may be missing and is then false, yet null is refused. It sits at index 5 in
// array form, which explains the five-element case: the reader fills the flag in by default, goes
// on to index 6, finds no background and reports length 6, not 5.
constexpr auto kTaskbar = &outcome_of<TaskbarStyle>;
// Icons and windows default to empty, and the taskbar is required. With "[[]]" the icons are
// given, the windows are defaulted and the taskbar is missing at index 2, so one element gives the
// same length 2 as two elements do.
constexpr auto kLayout = &outcome_of<PreviewLayout>;
constexpr auto kAuthor = &outcome_of<PackAuthor>;
// This list refuses "shared" although a component's own platform accepts it; the two fields do not
// take the same words.
constexpr auto kPlatforms = &outcome_of<std::vector<Platform>>;
constexpr auto kPermissions = &outcome_of<std::vector<PermissionScope>>;

// Holds the artwork keys other than angle and seed. It is a macro because adjacent string literals
// are joined at compile time, which named constants are not. It has no outer braces and no comma
// at either end, so a row supplies both and can put its own keys before or after.
#define ARTWORK_REST R"("stops": [], "pattern": "grid", "accents": [], "intensity": 0.5, "vignette": 0.2)"
#define APPEARANCE R"({"surface": "glass", "accent": "#1", "background": "#2", "foreground": "#3", "cornerRadius": 18, "opacity": 1})"
#define WIDGET_HEAD R"("type": "clock", "position": [0, 0, "center"], "size": [300, 128], "appearance": )" APPEARANCE
#define TASKBAR R"(["bottom", 48, 0.72, 24, 16, true, "#0A0E20", "#C7D0F5"])"
// These are the four required keys; wrapped in braces they already make a complete component.
#define COMPONENT_HEAD R"("id": "c", "type": "wallpaper", "platform": "windows", "target": "desktop")"

// Faults follow the input. Keys are read as they come, and missing ones are looked for only at the
// closing brace, in the record's field order: {"source": 5} reports the integer although role is
// missing too, while "{}" reports the first required field. In an array the place decides, and a
// length fault gives the index of the first required element that is lacking. A fault in a word
// lists the accepted words in order, so adding a word to an enumeration changes the rows that
// quote its list.
constexpr RecordCase kRecordCases[] = {
    // Generated artwork.
    {"ArtworkEmpty", kArtwork, "{}", "missing field `angle`"},
    {"ArtworkWithoutSeed", kArtwork, R"({"angle": 1, )" ARTWORK_REST "}", "missing field `seed`"},
    {"ArtworkExtraKey", kArtwork, R"({"angle": 1, )" ARTWORK_REST R"(, "seed": 1, "zIndex": {"a": [1]}})", ""},
    {"ArtworkSeedMax", kArtwork, R"({"angle": 1, )" ARTWORK_REST R"(, "seed": 4294967295})", ""},
    {"ArtworkSeedTooLarge", kArtwork, R"({"angle": 1, )" ARTWORK_REST R"(, "seed": 4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {"ArtworkSeedNegative", kArtwork, R"({"angle": 1, )" ARTWORK_REST R"(, "seed": -1})",
     "invalid value: integer `-1`, expected u32"},
    {"ArtworkSeedFraction", kArtwork, R"({"angle": 1, )" ARTWORK_REST R"(, "seed": 7.0})",
     "invalid type: floating point `7.0`, expected u32"},
    {"ArtworkPatternCase", kArtwork, R"({"angle": 1, "pattern": "Grid"})",
     "unknown variant `Grid`, expected one of `grid`, `rings`, `scanlines`, `topography`, `particles`, `arcs`, "
     "`hexes`, `circuit`, `waves`, `stars`, `shelves`, `bloom`"},
    {"ArtworkSixElements", kArtwork, R"([1, [], "grid", [], 0.5, 0.2])",
     "invalid length 6, expected struct ArtworkSpec with 7 elements"},
    {"ArtworkSevenElements", kArtwork, R"([1, [["#000", 1]], {"bloom": null}, ["#fff"], 0.5, 0.2, 3])", ""},
    {"ArtworkAngleNull", kArtwork, R"({"angle": null})", "invalid type: null, expected f32"},
    {"ArtworkAccentNull", kArtwork, R"({"angle": 1, "accents": [null]})", "invalid type: null, expected a string"},
    {"ArtworkKeyTwice", kArtwork, R"({"angle": 1, "angle": 1})", "duplicate field `angle`", kDuplicateOnlyInText},
    {"ArtworkText", kArtwork, R"("art")", "invalid type: string \"art\", expected struct ArtworkSpec"},
    {"StopEmpty", kStop, "{}", "missing field `color`"},
    {"StopTooLong", kStop, R"(["#000", 1, 2])", "trailing characters",
     "invalid length 3, expected fewer elements in array"},
    // Asset bindings.
    {"CursorEmpty", kCursor, "{}", "missing field `role`"},
    {"CursorOnlyRole", kCursor, R"({"role": "arrow"})", "missing field `source`"},
    {"CursorSourceFirst", kCursor, R"({"source": "a.png", "role": "iBeam"})", ""},
    {"CursorSourceNull", kCursor, R"({"role": "arrow", "source": null})", "invalid type: null, expected a string"},
    {"CursorSourceNumberBeforeMissingRole", kCursor, R"({"source": 5})", "invalid type: integer `5`, expected a string"},
    {"CursorRoleCase", kCursor, R"({"role": "ibeam", "source": ""})",
     "unknown variant `ibeam`, expected one of `arrow`, `help`, `appStarting`, `wait`, `crosshair`, `iBeam`, `no`, "
     "`sizeNs`, `sizeWe`, `sizeNwse`, `sizeNesw`, `sizeAll`, `upArrow`, `hand`"},
    {"CursorExtraKey", kCursor, R"({"role": "arrow", "x": {"y": [null]}, "source": "../a.png"})", ""},
    {"IconOneElement", kIcon, R"(["thisPc"])", "invalid length 1, expected struct IconBinding with 2 elements"},
    {"IconArray", kIcon, R"(["recycleBinFull", "a.png"])", ""},
    {"IconSlotUnknown", kIcon, R"(["bin", "a.png"])",
     "unknown variant `bin`, expected one of `thisPc`, `recycleBinEmpty`, `recycleBinFull`, `userFolder`, `network`, "
     "`controlPanel`, `folder`, `documents`, `downloads`, `music`, `pictures`, `videos`"},
    {"SoundEventUnknown", kSound, R"({"event": "beep", "source": "a.wav"})",
     "unknown variant `beep`, expected one of `startup`, `notification`, `error`, `deviceConnect`, "
     "`deviceDisconnect`, `emptyRecycleBin`, `menuOpen`, `windowMinimize`"},
    // Accent palette and typography.
    {"PaletteEmpty", kPalette, "{}", "missing field `primary`"},
    {"PaletteOtherCase", kPalette,
     R"({"Primary": "#1", "secondary": "#2", "background": "#3", "surface": "#4", "text": "#5", "muted": "#6"})",
     "missing field `primary`"},
    {"PalettePrimaryNull", kPalette, R"({"primary": null})", "invalid type: null, expected a string"},
    {"PaletteSeventhKey", kPalette,
     R"({"muted": "#6", "accent": "#0", "text": "#5", "surface": "#4", "background": "#3", "secondary": "#2", "primary": "#1"})",
     ""},
    {"TypographyEmpty", kTypography, "{}", "missing field `display`"},
    {"TypographyFourElements", kTypography, R"(["slab", "slab", "slab", 1])",
     "invalid length 4, expected struct TypographyPreset with 5 elements"},
    {"TypographyScaleText", kTypography, R"({"scale": "1"})", "invalid type: string \"1\", expected f32"},
    {"TypographyDisplayCase", kTypography, R"({"display": "Geometric"})",
     "unknown variant `Geometric`, expected one of `systemSans`, `systemSerif`, `systemMono`, `geometric`, "
     "`humanist`, `condensed`, `rounded`, `slab`"},
    {"TypographyDisplayNull", kTypography, R"({"display": null})", "expected value",
     "invalid type: null, expected string or map"},
    // Widget appearance and widgets.
    {"AppearanceStyleKey", kAppearance,
     R"({"style": "glass", "accent": "#1", "background": "#2", "foreground": "#3", "cornerRadius": 1, "opacity": 1})",
     "missing field `surface`"},
    {"AppearanceEmpty", kAppearance, "{}", "missing field `surface`"},
    {"AppearanceWithoutOpacity", kAppearance,
     R"({"surface": "glass", "accent": "#1", "background": "#2", "foreground": "#3", "cornerRadius": 1})",
     "missing field `opacity`"},
    {"AppearanceSurfaceCase", kAppearance, R"({"surface": "Glass"})",
     "unknown variant `Glass`, expected one of `glass`, `solid`, `outline`, `bare`"},
    {"AppearanceOpacityText", kAppearance, R"({"opacity": "1"})", "invalid type: string \"1\", expected f32"},
    {"AppearanceSixElements", kAppearance, R"(["solid", "#1", "#2", "#3", 18, 1])", ""},
    {"AppearanceFiveElements", kAppearance, R"(["solid", "#1", "#2", "#3", 18])",
     "invalid length 5, expected struct WidgetAppearance with 7 elements"},
    {"WidgetAnimationNull", kWidget, "{" WIDGET_HEAD R"(, "animation": null})", "expected value",
     "invalid type: null, expected string or map"},
    {"WidgetInteractionsNull", kWidget, "{" WIDGET_HEAD R"(, "interactions": null})",
     "invalid type: null, expected a sequence"},
    {"WidgetSettingsNull", kWidget, "{" WIDGET_HEAD R"(, "settings": null})", "invalid type: null, expected a map"},
    {"WidgetSettingsList", kWidget, "{" WIDGET_HEAD R"(, "settings": [1]})",
     "invalid type: sequence, expected a map"},
    {"WidgetWithoutTypeAndSize", kWidget, R"({"position": [0, 0, "center"]})", "missing field `type`"},
    {"WidgetWithoutAppearance", kWidget, R"({"type": "clock", "position": [0, 0, "center"], "size": [1, 1]})",
     "missing field `appearance`"},
    {"WidgetFourElements", kWidget, R"(["notes", [48, 64, "topLeft"], [300, 128], )" APPEARANCE "]", ""},
    {"WidgetThreeElements", kWidget, R"(["notes", [48, 64, "topLeft"], [300, 128]])",
     "invalid length 3, expected struct WidgetConfig with 7 elements"},
    {"WidgetAnchorCase", kWidget, R"({"position": {"x": 0, "y": 0, "anchor": "TopLeft"}})",
     "unknown variant `TopLeft`, expected one of `topLeft`, `topCenter`, `topRight`, `centerLeft`, `center`, "
     "`centerRight`, `bottomLeft`, `bottomCenter`, `bottomRight`"},
    {"WidgetUnknownKeysEverywhere", kWidget,
     R"({"type": "clock", "extra": [1], "position": {"x": 0, "y": 0, "anchor": "center", "z": 1},)"
     R"( "size": {"width": 1, "height": 1, "depth": {}}, "appearance": )" APPEARANCE "}",
     ""},
    {"WidgetInteractionUnknown", kWidget, "{" WIDGET_HEAD R"(, "interactions": ["tap"]})",
     "unknown variant `tap`, expected one of `hover`, `click`, `drag`, `edit`"},
    // Overlays.
    {"OverlayKeysInOtherOrder", kOverlay, R"({"density": 1, "speed": 2, "opacity": 1, "color": "#1", "kind": "snow"})",
     ""},
    {"OverlayFourElements", kOverlay, R"(["bokeh", "#fff", 1, 1])",
     "invalid length 4, expected struct OverlayConfig with 5 elements"},
    {"OverlayWithoutSpeed", kOverlay, R"({"kind": "rain", "color": "#1", "opacity": 1, "density": 1})",
     "missing field `speed`"},
    {"OverlayEmpty", kOverlay, "{}", "missing field `kind`"},
    {"OverlayTextOpacityBeforeMissingKind", kOverlay, R"({"opacity": "high"})",
     "invalid type: string \"high\", expected f32"},
    {"OverlayKindCase", kOverlay, R"({"kind": "Grain"})",
     "unknown variant `Grain`, expected one of `scanlines`, `vignette`, `grain`, `rain`, `snow`, `aurora`, `grid`, "
     "`bokeh`"},
    {"OverlayNull", kOverlay, "null", "invalid type: null, expected struct OverlayConfig"},
    // Components.
    {"ComponentMinimal", kComponent, "{" COMPONENT_HEAD "}", ""},
    {"ComponentWithoutPlatform", kComponent, R"({"id": "c", "type": "wallpaper", "target": "desktop"})",
     "missing field `platform`"},
    {"ComponentPlatformNull", kComponent, R"({"id": "c", "platform": null})", "expected value",
     "invalid type: null, expected string or map"},
    {"ComponentNullPayloads", kComponent,
     "{" COMPONENT_HEAD R"(, "label": null, "palette": null, "artwork": null, "overlay": null})", ""},
    {"ComponentSoundsNull", kComponent, "{" COMPONENT_HEAD R"(, "sounds": null})",
     "invalid type: null, expected a sequence"},
    {"ComponentWithoutTypeAndTarget", kComponent, R"({"id": "c", "platform": "shared"})", "missing field `type`"},
    {"ComponentBadTypeBeforeMissingId", kComponent, R"({"type": "theme"})",
     "unknown variant `theme`, expected one of `wallpaper`, `lockScreenWallpaper`, `cursorSet`, `soundScheme`, "
     "`iconSet`, `desktopWidget`, `desktopOverlay`, `accentPalette`, `typographyPreset`, `taskbarAppearance`, "
     "`startMenuAppearance`, `windowAppearance`"},
    {"ComponentCapitalPlatformKey", kComponent,
     R"({"id": "c", "type": "wallpaper", "Platform": "windows", "target": "desktop"})", "missing field `platform`"},
    {"ComponentSharedPlatform", kComponent,
     R"({"id": "c", "type": "wallpaper", "platform": "shared", "target": "desktop"})", ""},
    {"ComponentFourElements", kComponent, R"(["c", "wallpaper", "windows", "desktop"])", ""},
    {"ComponentThreeElements", kComponent, R"(["c", "wallpaper", "windows"])",
     "invalid length 3, expected struct PackComponent with 15 elements"},
    {"ComponentSixteenElements", kComponent,
     R"(["c", "wallpaper", "windows", "desktop", null, null, null, null, null, null, null, [], [], [], null, null])",
     "trailing characters", "invalid length 16, expected fewer elements in array"},
    {"ComponentTargetUnknown", kComponent, R"({"target": "dock"})",
     "unknown variant `dock`, expected one of `desktop`, `lockScreen`, `systemCursors`, `systemSounds`, "
     "`desktopIcons`, `desktopLayer`, `appTheme`, `taskbar`, `startMenu`, `windowFrames`"},
    {"ComponentNumber", kComponent, "3", "invalid type: integer `3`, expected struct PackComponent"},
    // Preview scenes.
    {"SceneEmpty", kScene, "{}", "missing field `id`"},
    {"SceneOnlyId", kScene, R"({"id": "s"})", "missing field `name`"},
    {"SceneNulls", kScene, R"({"id": "s", "name": "S", "image": null, "artwork": null, "description": null})", ""},
    {"SceneIdNull", kScene, R"({"id": null, "name": "S"})", "invalid type: null, expected a string"},
    {"SceneDescriptionTwice", kScene, R"({"id": "s", "name": "S", "description": null, "description": "d"})",
     "duplicate field `description`", kDuplicateOnlyInText},
    {"SceneTwoElements", kScene, R"(["s", "S"])", ""},
    {"SceneOneElement", kScene, R"(["s"])", "invalid length 1, expected struct PreviewScene with 5 elements"},
    {"SceneFiveElements", kScene, R"(["s", "S", null, null, "d"])", ""},
    {"SceneSixElements", kScene, R"(["s", "S", null, null, "d", 1])", "trailing characters",
     "invalid length 6, expected fewer elements in array"},
    {"SceneCapitalKey", kScene, R"({"id": "s", "name": "S", "Name": 1})", ""},
    {"SceneArtworkEmpty", kScene, R"({"id": "s", "name": "S", "artwork": {}})", "missing field `angle`"},
    {"ScenesEmpty", kScenes, "[]", ""},
    {"ScenesNull", kScenes, "null", "invalid type: null, expected a sequence"},
    // Mock taskbar.
    {"TaskbarWithoutFloating", kTaskbar,
     R"({"position": "bottom", "height": 48, "opacity": 1, "blur": 0, "cornerRadius": 0, "background": "teal", "foreground": "#1"})",
     ""},
    {"TaskbarFloatingNull", kTaskbar, R"({"floating": null})", "invalid type: null, expected a boolean"},
    {"TaskbarRight", kTaskbar, R"({"position": "right"})",
     "unknown variant `right`, expected one of `bottom`, `top`, `left`"},
    {"TaskbarWithoutHeightAndBlur", kTaskbar, R"({"position": "top"})", "missing field `height`"},
    {"TaskbarWithoutForeground", kTaskbar,
     R"({"position": "bottom", "height": 48, "opacity": 1, "blur": 0, "cornerRadius": 0, "background": "#0"})",
     "missing field `foreground`"},
    {"TaskbarOpacityTwice", kTaskbar, R"({"opacity": 1, "opacity": 1})", "duplicate field `opacity`",
     kDuplicateOnlyInText},
    {"TaskbarEightElements", kTaskbar, TASKBAR, ""},
    {"TaskbarSevenElements", kTaskbar, R"(["bottom", 48, 0.72, 24, 16, true, "#0A0E20"])",
     "invalid length 7, expected struct TaskbarStyle with 8 elements"},
    {"TaskbarFiveElements", kTaskbar, R"(["bottom", 48, 0.72, 24, 16])",
     "invalid length 6, expected struct TaskbarStyle with 8 elements"},
    {"TaskbarThreeElements", kTaskbar, R"(["bottom", 48, 0.72])",
     "invalid length 3, expected struct TaskbarStyle with 8 elements"},
    // Preview layout.
    {"LayoutOnlyTaskbar", kLayout, R"({"taskbar": )" TASKBAR "}", ""},
    {"LayoutWithoutTaskbar", kLayout, R"({"icons": [], "windows": []})", "missing field `taskbar`"},
    {"LayoutIconsNull", kLayout, R"({"icons": null})", "invalid type: null, expected a sequence"},
    {"LayoutIconsObject", kLayout, R"({"icons": {}})", "invalid type: map, expected a sequence"},
    {"LayoutOneElement", kLayout, "[[]]", "invalid length 2, expected struct PreviewLayout with 3 elements"},
    {"LayoutTwoElements", kLayout, "[[], []]", "invalid length 2, expected struct PreviewLayout with 3 elements"},
    {"LayoutArrays", kLayout,
     R"([[["i", "Bin", "recycleBinFull"], ["i", "Bin", "recycleBinFull"]], [["w", "T", "browser", 0, 1, 0.5, 0.5]], )" TASKBAR "]",
     ""},
    {"WindowWithoutTitleAndHeight", kLayout, R"({"windows": [{"id": "w"}]})", "missing field `title`"},
    {"IconWithoutSlot", kLayout, R"({"icons": [{"id": "i", "label": "L"}]})", "missing field `slot`"},
    {"WindowKindCase", kLayout, R"({"windows": [{"kind": "Explorer"}]})",
     "unknown variant `Explorer`, expected one of `explorer`, `terminal`, `editor`, `media`, `settings`, `browser`"},
    {"WindowFiveElements", kLayout, R"({"windows": [["w", "T", "media", 0, 0]]})",
     "invalid length 5, expected struct MockWindow with 7 elements"},
    {"WindowExtraKey", kLayout,
     R"({"windows": [{"id": "w", "title": "T", "kind": "editor", "x": 0, "y": 0, "width": 1, "height": 1, "zIndex": 3}],)"
     R"( "taskbar": )" TASKBAR "}",
     ""},
    {"IconText", kLayout, R"({"icons": ["x"]})", "invalid type: string \"x\", expected struct MockIcon"},
    {"TaskbarNull", kLayout, R"({"taskbar": null})", "invalid type: null, expected struct TaskbarStyle"},
    {"LayoutText", kLayout, R"("desk")", "invalid type: string \"desk\", expected struct PreviewLayout"},
    // Author and manifest word lists.
    {"AuthorText", kAuthor, R"("me")", "invalid type: string \"me\", expected struct PackAuthor"},
    {"AuthorTwoElements", kAuthor, R"(["a", "A"])", ""},
    {"AuthorOneElement", kAuthor, R"(["a"])", "invalid length 1, expected struct PackAuthor with 4 elements"},
    {"PlatformShared", kPlatforms, R"(["windows", "shared"])",
     "unknown variant `shared`, expected one of `windows`, `linux`, `macos`"},
    {"PermissionCase", kPermissions, R"(["Wallpaper"])",
     "unknown variant `Wallpaper`, expected one of `wallpaper`, `lockScreen`, `cursor`, `sound`, `icons`, `widget`, "
     "`overlay`, `accent`, `typography`, `taskbar`, `startMenu`, `windowAppearance`"},
    {"PermissionTwice", kPermissions, R"(["wallpaper", "wallpaper"])", ""},
};

TEST(ManifestRecords, ReadEdgeCasesWithExactDescriptions) {
  for (const auto& c : kRecordCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = c.read(c.input);
    EXPECT_EQ(outcome.text, c.description);
    // Guards the dereference below. ASSERT leaves the whole test and not just this row, so a row
    // that is not valid JSON hides the rows after it.
    ASSERT_TRUE(outcome.value.has_value()) << "the case should be valid JSON";
    // The input must still parse, but the tree's result is left unchecked, since it depends on the
    // rest of the record: {"angle": 1, "angle": 1} lacks the other artwork fields, whereas the
    // scene with two descriptions is complete.
    if (c.value_description == kDuplicateOnlyInText) continue;
    EXPECT_EQ(*outcome.value, c.value_description.empty() ? c.description : c.value_description);
  }
}

TEST(ManifestRecords, ConvertNumbersAndKeepOrder) {
  // The repeated "format" is allowed because settings is a free map and not a record with fixed
  // fields; the later "h:mm" replaces "HH:mm".
  const auto widget = read_json_text<WidgetConfig>("{" WIDGET_HEAD
                                                   R"(, "interactions": ["drag", "hover", "drag"],)"
                                                   R"( "settings": {"showSeconds": true, "format": "HH:mm", "showDate": false, "Zone": 1, "format": "h:mm"}})");
  ASSERT_TRUE(widget.has_value()) << widget.error().full_text();
  EXPECT_EQ(widget->size, (WidgetSize{300.0f, 128.0f}));
  EXPECT_EQ(widget->appearance.corner_radius, 18.0f);
  EXPECT_FALSE(widget->appearance.font);
  EXPECT_EQ(widget->animation, WidgetAnimation::None);
  // The order and the second drag are kept; the list is not reduced to a set.
  EXPECT_EQ(widget->interactions,
            (std::vector{WidgetInteraction::Drag, WidgetInteraction::Hover, WidgetInteraction::Drag}));
  // Keys come out in byte order and not in input order, so upper-case "Zone" stands before
  // "format".
  EXPECT_EQ(json_value_text(widget->settings.get()), R"({"Zone":1,"format":"h:mm","showDate":false,"showSeconds":true})");

  const auto minimal = read_json_text<WidgetConfig>("{" WIDGET_HEAD "}");
  ASSERT_TRUE(minimal.has_value());
  EXPECT_TRUE(minimal->interactions.empty());
  EXPECT_TRUE(minimal->settings.get().empty());

  const auto array_widget = read_json_text<WidgetConfig>(R"(["notes", [48, 64, "topLeft"], [300, 128], )" APPEARANCE "]");
  ASSERT_TRUE(array_widget.has_value());
  EXPECT_EQ(array_widget->position, (WidgetPosition{48.0f, 64.0f, WidgetAnchor::TopLeft}));

  const auto typography = read_json_text<TypographyPreset>(R"(["slab", "rounded", "systemMono", 1, -0.01])");
  ASSERT_TRUE(typography.has_value());
  EXPECT_EQ(typography->scale, 1.0f);
  EXPECT_EQ(typography->letter_spacing, -0.01f);

  const auto taskbar = read_json_text<TaskbarStyle>(
      R"({"position": "bottom", "height": 48, "opacity": 1, "blur": 0, "cornerRadius": 0, "background": "teal", "foreground": "#1"})");
  ASSERT_TRUE(taskbar.has_value());
  EXPECT_FALSE(taskbar->floating);
  EXPECT_EQ(taskbar->height, 48.0f);

  const auto component = read_json_text<PackComponent>(R"(["c", "wallpaper", "windows", "desktop"])");
  const auto same = read_json_text<PackComponent>("{" COMPONENT_HEAD "}");
  ASSERT_TRUE(component.has_value() && same.has_value());
  // This compares the defaults too: the eleven fields that neither input gives must come out the
  // same from the array form and the object form.
  EXPECT_EQ(*component, *same);
  EXPECT_FALSE(component->label || component->artwork || component->widget || component->notes);
  EXPECT_TRUE(component->sounds.empty() && component->icons.empty() && component->cursors.empty());

  // ARTWORK_REST already holds a pattern, so the one added at the end is the second, and it is
  // refused even though its value differs.
  const auto artwork = read_json_text<ArtworkSpec>(R"({"angle": 135, )" ARTWORK_REST R"(, "seed": 1, "pattern": "bloom"})");
  EXPECT_EQ(artwork.error().description, "duplicate field `pattern`");
  // Words and records have a second form each: {"bloom": null} reads as "bloom" does, and this
  // stop is an object where the table's artwork row uses an array.
  const auto patterned = read_json_text<ArtworkSpec>(R"([135, [{"color": "#0", "at": 1}], {"bloom": null}, [], 1, 0, 2])");
  ASSERT_TRUE(patterned.has_value());
  EXPECT_EQ(patterned->angle, 135.0f);
  EXPECT_EQ(patterned->pattern, ArtworkPatternKind::Bloom);
  EXPECT_EQ(patterned->stops, (std::vector{ArtworkStop{"#0", 1.0f}}));
}

// A manifest with the required keys only, around `members`.
std::string manifest_with(std::string_view members) {
  // The closing brace is left off so that more members can follow. The required keys come first,
  // so a member that repeats one of them is the duplicate.
  std::string text =
      R"({"schemaVersion": 1, "id": "p", "name": "P", "version": "1.0.0", "description": "d", )"
      R"("author": {"id": "a", "name": "A"}, "license": "L", "supportedPlatforms": ["windows"], )"
      R"("minimumAppVersion": "1.0.0")";
  // Without this condition an empty argument would leave a comma before the closing brace, which
  // the reader refuses as a trailing comma.
  if (!members.empty()) {
    text += ", ";
    text += members;
  }
  text += "}";
  return text;
}

TEST(ManifestReader, ReadsTheRequiredKeysAlone) {
  const auto manifest = parse_pack_manifest(manifest_with(""));
  ASSERT_TRUE(manifest.has_value()) << manifest.error().full_text();
  EXPECT_EQ(manifest->schema_version, 1u);
  EXPECT_EQ(manifest->author, (PackAuthor{"a", "A", std::nullopt, std::nullopt}));
  EXPECT_TRUE(manifest->tags.empty() && manifest->preview_scenes.empty() && manifest->permissions.empty() &&
              manifest->components.empty());
  EXPECT_FALSE(manifest->thumbnail || manifest->artwork || manifest->preview_layout);

  // Comparing the whole manifest with the one above shows that an explicit null gives the same
  // result as leaving the key out.
  const auto nulls = parse_pack_manifest(manifest_with(R"("thumbnail": null, "artwork": null, "previewLayout": null)"));
  ASSERT_TRUE(nulls.has_value());
  EXPECT_EQ(*nulls, *manifest);

  // An unknown key is skipped together with its nested value, so a manifest with additional keys
  // reads to the same result.
  const auto extra = parse_pack_manifest(manifest_with(R"("x-extra": {"a": [1, {"b": [true, null]}], "c": "d"})"));
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(*extra, *manifest);

  // Ten of the sixteen elements are given and the last six take their defaults. Tags are optional
  // but come ninth, before the required minimumAppVersion, so an empty list has to hold their
  // place.
  const auto array_form = parse_pack_manifest(
      R"([1, "p", "P", "1.0.0", "d", ["a", "A"], "L", ["windows"], [], "1.0.0"])");
  ASSERT_TRUE(array_form.has_value()) << array_form.error().full_text();
  EXPECT_EQ(*array_form, *manifest);
}

TEST(ManifestReader, RefusesFaultyManifests) {
  struct Case {
    const char* name;
    std::string input;
    std::string_view description;
  };
  // In the array that stops before tags, eight elements are given, the tags at index 8 default to
  // empty and minimumAppVersion is missing at index 9, hence length 9. The author row repeats a
  // key the helper already wrote, and the repeat is reported before the wrong type of "me". The
  // two cut inputs differ by one comma: after it the reader reports a missing value, without it an
  // unfinished object.
  const Case cases[] = {
      {"WithoutSchemaVersionAndId", R"({"name": "P"})", "missing field `schemaVersion`"},
      {"WithoutAuthor",
       R"({"schemaVersion": 1, "id": "p", "name": "P", "version": "1", "description": "d", "license": "L", )"
       R"("supportedPlatforms": [], "minimumAppVersion": "1"})",
       "missing field `author`"},
      {"TagsNull", manifest_with(R"("tags": null)"), "invalid type: null, expected a sequence"},
      {"ComponentsNull", manifest_with(R"("components": null)"), "invalid type: null, expected a sequence"},
      {"SchemaVersionFraction", R"({"schemaVersion": 1.0})", "invalid type: floating point `1.0`, expected u32"},
      {"SchemaVersionText", R"({"schemaVersion": "1"})", "invalid type: string \"1\", expected u32"},
      {"SchemaVersionTooLarge", R"({"schemaVersion": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {"AuthorText", manifest_with(R"("author": "me")"), "duplicate field `author`"},
      {"ArrayStopsBeforeTags", R"([1, "p", "P", "1.0.0", "d", ["a", "A"], "L", ["windows"]])",
       "invalid length 9, expected struct PackManifest with 16 elements"},
      {"ArrayWithNullTags", R"([1, "p", "P", "1.0.0", "d", ["a", "A"], "L", ["windows"], null, "1.0.0"])",
       "invalid type: null, expected a sequence"},
      {"SecondValue", manifest_with("") + " {}", "trailing characters"},
      {"TrailingWord", manifest_with("") + "\nx", "trailing characters"},
      {"Empty", "", "EOF while parsing a value"},
      {"CutAfterMember", R"({"schemaVersion": 1,)", "EOF while parsing a value"},
      {"CutInObject", R"({"schemaVersion": 1)", "EOF while parsing an object"},
      {"TrailingComma", R"({"schemaVersion": 1,})", "trailing comma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto manifest = parse_pack_manifest(c.input);
    ASSERT_FALSE(manifest.has_value());
    EXPECT_EQ(manifest.error().description, c.description);
  }
  // White space after the manifest is accepted, in contrast to the second value and the trailing
  // word above.
  EXPECT_TRUE(parse_pack_manifest(manifest_with("") + "\n").has_value());
}

TEST(ManifestReader, BytesSourceSkipsNoByteOrderMark) {
  // The first byte of the mark cannot start a JSON value, so the fault is at column 1. Input that
  // begins with a mark is refused and not quietly repaired.
  const auto bom = parse_pack_manifest_bytes("\xEF\xBB\xBF" + manifest_with(""));
  ASSERT_FALSE(bom.has_value());
  EXPECT_EQ(bom.error().full_text(), "expected value at line 1 column 1");

  // The byte E9 opens a three-byte UTF-8 sequence, but the closing quote follows it instead of a
  // continuation byte.
  const auto bad_text = parse_pack_manifest_bytes(manifest_with("\"tags\": [\"caf\xE9\"]"));
  ASSERT_FALSE(bad_text.has_value());
  EXPECT_EQ(bad_text.error().description, "invalid unicode code point");
}

TEST(ManifestReader, CountsEveryLevelUpToOneHundredTwentySeven) {
  // The manifest object, the components list, a component, its widget and the
  // settings object make five levels before the setting's own value.
  const auto with_depth = [](std::size_t total) {
    // The total must be at least 5, or the unsigned subtraction wraps round to a huge count. For
    // 127 it leaves 122 nested arrays.
    const std::size_t inner = total - 5;
    // The text at the end closes the settings, the widget, the component and the components list;
    // manifest_with closes the manifest. Position, size and appearance are closed again before the
    // settings open, so they do not add to the depth.
    return manifest_with(R"("components": [{)" COMPONENT_HEAD R"(, "widget": {)" WIDGET_HEAD
                         R"(, "settings": {"deep": )" +
                         std::string(inner, '[') + std::string(inner, ']') + "}}}]");
  };
  const auto deepest = parse_pack_manifest(with_depth(127));
  ASSERT_TRUE(deepest.has_value()) << deepest.error().full_text();
  // This makes 123 nested arrays, one level past the limit; the limit itself is inclusive, as
  // level 127 still reads.
  const auto too_deep = parse_pack_manifest(with_depth(128));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error().description, "recursion limit exceeded");
}

TEST(ManifestReader, ParsedValueSourceHasNoPosition) {
  const auto tree = parse_json_value(manifest_with(R"("components": [{"id": "c"}])"));
  ASSERT_TRUE(tree.has_value());
  const auto manifest = pack_manifest_from_value(*tree);
  ASSERT_FALSE(manifest.has_value());
  // A parsed tree does not tell the reader where a value stood in the text, so line and column are
  // 0, and full_text then leaves the position out.
  EXPECT_EQ(manifest.error(), (JsonReadError{"missing field `type`", 0, 0}));
  EXPECT_EQ(manifest.error().full_text(), "missing field `type`");

  // The text source places the fault at the component's closing brace.
  const std::string input = manifest_with(R"("components": [{"id": "c"}])");
  const auto text = parse_pack_manifest(input);
  // Columns count from 1 while find counts from 0. The brace is 3 bytes after the quote that find
  // returns, so its column is that index plus 3 plus 1. The line is 1 because the input has no
  // line break.
  EXPECT_EQ(text.error(), (JsonReadError{"missing field `type`", 1, input.find(R"("c"})") + 4}));
}

}  // namespace
}  // namespace tamber
