/*
 * Pins the labels of the manifest's enumerations and the permission that goes with each component
 * type. The expected tables are in enumerator order, so a loop turns its index into the enumerator
 * and compares the label with the entry at that index. Each table is first measured against the
 * matching word list, so adding a word without extending the table fails before a label is
 * compared. The last test covers how a component's own label takes precedence over that of its
 * type.
 */
#include "manifest/labels.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(ManifestLabels, IconSlotsHaveTheirLabels) {
  constexpr std::string_view kLabels[] = {"This PC", "Recycle Bin (empty)", "Recycle Bin (full)", "User folder",
                                          "Network", "Control Panel",       "Folder",             "Documents",
                                          "Downloads", "Music",             "Pictures",           "Videos"};
  // Stops the test when the lengths differ, since the loop indexes both kLabels and kIconSlotWords
  // up to the size of the first.
  ASSERT_EQ(std::size(kLabels), kIconSlotWords.size());
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    SCOPED_TRACE(kIconSlotWords[i]);
    EXPECT_EQ(icon_slot_label(static_cast<IconSlot>(i)), kLabels[i]);
  }
}

TEST(ManifestLabels, SoundEventsWidgetTypesAndOverlayKindsHaveTheirLabels) {
  // Position carries the meaning: index 5 is cast to a SoundEvent and must give "Empty Recycle
  // Bin", so an enumerator inserted in the middle shifts the entries after it.
  constexpr std::string_view kSounds[] = {"Startup",           "Notification", "Error",          "Device connected",
                                          "Device disconnected", "Empty Recycle Bin", "Menu open", "Window minimize"};
  constexpr std::string_view kWidgets[] = {"Clock",          "Date",           "System stats (mock)",
                                           "Music visualizer (mock)", "Weather (mock)", "Notes",
                                           "Calendar",       "Shortcut panel", "Decorative object",
                                           "Particle field", "Desktop pet"};
  constexpr std::string_view kOverlays[] = {"Scanlines", "Vignette", "Film grain", "Rain",
                                            "Snow",      "Aurora",   "Grid",       "Bokeh"};
  ASSERT_EQ(std::size(kSounds), kSoundEventWords.size());
  ASSERT_EQ(std::size(kWidgets), kWidgetTypeWords.size());
  ASSERT_EQ(std::size(kOverlays), kOverlayKindWords.size());
  for (std::size_t i = 0; i < std::size(kSounds); ++i) {
    EXPECT_EQ(sound_event_label(static_cast<SoundEvent>(i)), kSounds[i]);
  }
  for (std::size_t i = 0; i < std::size(kWidgets); ++i) {
    EXPECT_EQ(widget_type_label(static_cast<WidgetType>(i)), kWidgets[i]);
  }
  for (std::size_t i = 0; i < std::size(kOverlays); ++i) {
    EXPECT_EQ(overlay_kind_label(static_cast<OverlayKind>(i)), kOverlays[i]);
  }
}

TEST(ManifestLabels, ComponentTypesHaveLabelsAndPermissions) {
  struct Row {
    std::string_view word;
    std::string_view label;
    std::string_view permission;
  };
  // A row's place is the ComponentType value, and word checks that the place is right. The
  // permission has its own column because it does not follow from the word: lockScreenWallpaper
  // needs lockScreen and cursorSet needs cursor.
  constexpr Row kRows[] = {
      {"wallpaper", "Desktop wallpaper", "wallpaper"},
      {"lockScreenWallpaper", "Lock screen wallpaper", "lockScreen"},
      {"cursorSet", "Cursor set", "cursor"},
      {"soundScheme", "Sound scheme", "sound"},
      {"iconSet", "Icon set", "icons"},
      {"desktopWidget", "Desktop widget", "widget"},
      {"desktopOverlay", "Desktop overlay", "overlay"},
      {"accentPalette", "Accent palette", "accent"},
      {"typographyPreset", "Typography preset", "typography"},
      {"taskbarAppearance", "Taskbar appearance", "taskbar"},
      {"startMenuAppearance", "Start menu appearance", "startMenu"},
      {"windowAppearance", "Window appearance", "windowAppearance"},
  };
  ASSERT_EQ(std::size(kRows), kComponentTypeWords.size());
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(kRows[i].word);
    const auto type = static_cast<ComponentType>(i);
    EXPECT_EQ(json_word(type), kRows[i].word);
    EXPECT_EQ(component_type_label(type), kRows[i].label);
    // The permission is reached in two ways, directly as text and as an enumerator turned into its
    // word, and both must give the same text.
    EXPECT_EQ(component_permission_key(type), kRows[i].permission);
    EXPECT_EQ(json_word(component_permission(type)), kRows[i].permission);
  }
}

TEST(ManifestLabels, CursorRolesHaveTheirLabels) {
  constexpr std::string_view kLabels[] = {
      "Normal select",     "Help select",       "Working in background", "Busy",        "Precision select",
      "Text select",       "Unavailable",       "Vertical resize",       "Horizontal resize",
      "Diagonal resize 1", "Diagonal resize 2", "Move",                  "Alternate select", "Link select"};
  ASSERT_EQ(std::size(kLabels), kCursorRoleWords.size());
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    SCOPED_TRACE(kCursorRoleWords[i]);
    EXPECT_EQ(cursor_role_label(static_cast<CursorRole>(i)), kLabels[i]);
  }
}

TEST(ManifestLabels, DisplayNameIsTheLabelAsStoredElseTheTypeLabel) {
  PackComponent component;
  component.type = ComponentType::Wallpaper;
  EXPECT_EQ(component_display_name(component), "Desktop wallpaper");
  component.label = "Circuit trace wallpaper";
  EXPECT_EQ(component_display_name(component), "Circuit trace wallpaper");
  // A label that is present counts even when it is blank or empty; only an absent one falls back
  // to the type's label. Testing for emptiness instead of presence would turn the empty label
  // further down into "Desktop wallpaper".
  component.label = "  ";
  EXPECT_EQ(component_display_name(component), "  ");
  component.label = "";
  EXPECT_EQ(component_display_name(component), "");
  component.label.reset();
  component.type = ComponentType::AccentPalette;
  EXPECT_EQ(component_display_name(component), "Accent palette");
}

}  // namespace
}  // namespace tamber
