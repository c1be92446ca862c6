/*
 * Runs pack records built in memory through the preview builder, with a theme platform over a
 * simulated Win32 API, and compares the fields that come out. The order of a record's components
 * is the main input: the first wallpaper with artwork decides, the last typography and lock screen
 * decide, and the palette follows a mixed rule. Files go into a temporary folder only where a
 * picture or cursor path must resolve against install_dir. The closing test enters through the
 * catalogue lookup instead and expects an error value for an unknown id.
 */
#include "preview/pack_preview.h"

#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::component_of;
using testing::pack_record;
using testing::artwork_with_seed;

// Changes primary alone, so the other fields, background included, keep their default values and a
// mismatch in a palette test points to which component supplied it.
AccentPalette palette_named(std::string primary) {
  AccentPalette palette = default_preview_palette();
  palette.primary = std::move(primary);
  return palette;
}

// Passing std::nullopt gives a component that is present but carries no palette, which is a
// different input from leaving the component out.
PackComponent with_palette(ComponentType type, std::optional<AccentPalette> palette) {
  PackComponent component = component_of(type);
  component.palette = std::move(palette);
  return component;
}

class PackPreviewTest : public ::testing::Test {
 protected:
  PackPreview preview_of(const PackRecord& record) { return build_pack_preview(record, platform_); }

  // Must stay declared before platform_, which is initialised from it: members are built in
  // declaration order and destroyed in reverse.
  win32::SimulatedWin32 api_;
  WindowsThemePlatform platform_{api_};
};

// The builder goes through wallpapers in order and remembers the latest picture until one with
// artwork settles the matter. Artwork and picture then both come from that component, and later
// wallpapers are ignored.
TEST_F(PackPreviewTest, FirstWallpaperWithArtworkDecidesAndItsPictureGoesWithIt) {
  testing::TempDir dir;
  testing::write_file(dir / "windows/first.png", "a");
  testing::write_file(dir / "windows/second.png", "b");
  PackRecord record = pack_record("p");
  record.install_dir = dir.path().string();
  // The manifest's own artwork is the fallback. Seeds 9, 2 and 3 differ so that the result shows
  // which source was used.
  record.manifest.artwork = artwork_with_seed(9);

  // Has a picture but no artwork, so it cannot decide; its picture counts only if no later
  // wallpaper has artwork.
  PackComponent picture_only = component_of(ComponentType::Wallpaper, "w1");
  picture_only.source = "windows/first.png";
  PackComponent with_art = component_of(ComponentType::Wallpaper, "w2");
  with_art.artwork = artwork_with_seed(2);
  PackComponent ignored = component_of(ComponentType::Wallpaper, "w3");
  ignored.artwork = artwork_with_seed(3);
  ignored.source = "windows/second.png";

  // w1 offers first.png, then w2 decides without a source. The expected nullopt shows that the
  // deciding component clears the picture remembered from w1, and that w3's second.png is not
  // borrowed.
  record.manifest.components = {picture_only, with_art, ignored};
  PackPreview preview = preview_of(record);
  EXPECT_EQ(preview.wallpaper, artwork_with_seed(2));
  EXPECT_EQ(preview.wallpaper_image, std::nullopt);  // the deciding one has no picture

  // Both wallpapers now name the same picture, so the artwork seed, 2 and not 3, is what proves
  // that the first one decided.
  with_art.source = "windows/second.png";
  record.manifest.components = {with_art, ignored};
  preview = preview_of(record);
  EXPECT_EQ(preview.wallpaper, artwork_with_seed(2));
  EXPECT_EQ(preview.wallpaper_image, (dir.path() / "windows/second.png").string());

  // No wallpaper artwork at all: the manifest's artwork, and the last picture seen.
  record.manifest.components = {picture_only};
  preview = preview_of(record);
  EXPECT_EQ(preview.wallpaper, artwork_with_seed(9));
  EXPECT_EQ(preview.wallpaper_image, (dir.path() / "windows/first.png").string());
}

// With no palette, typography or lock screen to draw on, the palette and layout get default values
// while the two optional fields stay empty rather than being filled in.
TEST_F(PackPreviewTest, DefaultPaletteAndLayoutWhenThePackHasNone) {
  PackRecord record = pack_record("p");
  const PackPreview preview = preview_of(record);
  EXPECT_EQ(preview.palette, default_preview_palette());
  EXPECT_EQ(preview.layout.taskbar.background, "#0A0B0F");
  EXPECT_EQ(preview.layout.taskbar.foreground, "#F4F5F8");
  // ASSERT rather than EXPECT, because icons[3] below would read past the end of a shorter list.
  ASSERT_EQ(preview.layout.icons.size(), 4u);
  EXPECT_EQ(preview.layout.icons[3].slot, IconSlot::RecycleBinEmpty);
  EXPECT_EQ(preview.layout.windows.at(0).kind, MockWindowKind::Explorer);
  EXPECT_EQ(preview.typography, std::nullopt);
  EXPECT_EQ(preview.lock_screen, std::nullopt);
}

// Accent palette components overwrite the current palette, even with nothing, while appearance
// components supply one only when none is set. In the fourth case #222222 is set, then emptied,
// then the gap is filled with #333333; in the fifth #222222 is still set, so #444444 is dropped.
// The default is used if the list ends with no palette.
TEST_F(PackPreviewTest, PaletteFollowsTheAccentComponentsAndAppearancesFillAGap) {
  PackRecord record = pack_record("p");
  struct Case {
    const char* name;
    std::vector<PackComponent> components;
    AccentPalette expected;
  };
  const Case cases[] = {
      {"taskbar supplies the palette",
       {with_palette(ComponentType::TaskbarAppearance, palette_named("#111111"))},
       palette_named("#111111")},
      {"a later accent palette replaces it",
       {with_palette(ComponentType::TaskbarAppearance, palette_named("#111111")),
        with_palette(ComponentType::AccentPalette, palette_named("#222222"))},
       palette_named("#222222")},
      {"an accent palette without one empties it",
       {with_palette(ComponentType::AccentPalette, palette_named("#222222")),
        with_palette(ComponentType::AccentPalette, std::nullopt)},
       default_preview_palette()},
      {"then a window appearance may bring one",
       {with_palette(ComponentType::AccentPalette, palette_named("#222222")),
        with_palette(ComponentType::AccentPalette, std::nullopt),
        with_palette(ComponentType::WindowAppearance, palette_named("#333333"))},
       palette_named("#333333")},
      {"an appearance does not replace a palette",
       {with_palette(ComponentType::AccentPalette, palette_named("#222222")),
        with_palette(ComponentType::StartMenuAppearance, palette_named("#444444"))},
       palette_named("#222222")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the component list changes between cases; the rest of the record is shared.
    record.manifest.components = c.components;
    const PackPreview preview = preview_of(record);
    EXPECT_EQ(preview.palette, c.expected);
    // Ties the mock taskbar to the palette that was chosen, so the layout cannot be built before
    // the palette is settled.
    EXPECT_EQ(preview.layout.taskbar.background, c.expected.background);
  }
}

// Each component of these two types overwrites its field, so a last one without a value resets the
// field to nullopt instead of leaving the earlier value in place.
TEST_F(PackPreviewTest, LastTypographyAndLockScreenWinEvenWhenEmpty) {
  PackRecord record = pack_record("p");
  PackComponent typography = component_of(ComponentType::TypographyPreset, "t1");
  // A default-constructed preset is still a value, which is what separates this component from t2,
  // whose typography is unset.
  typography.typography = TypographyPreset{};
  PackComponent empty_typography = component_of(ComponentType::TypographyPreset, "t2");
  PackComponent lock = component_of(ComponentType::LockScreenWallpaper, "l1");
  lock.artwork = artwork_with_seed(4);
  record.manifest.components = {typography, lock};
  EXPECT_EQ(preview_of(record).typography, TypographyPreset{});
  EXPECT_EQ(preview_of(record).lock_screen, artwork_with_seed(4));
  record.manifest.components = {typography, empty_typography, lock, component_of(ComponentType::LockScreenWallpaper)};
  EXPECT_EQ(preview_of(record).typography, std::nullopt);
  EXPECT_EQ(preview_of(record).lock_screen, std::nullopt);
}

// Bindings are collected component by component in list order. One whose file cannot be resolved
// stays in the list with an empty path, so the preview can still show its label.
TEST_F(PackPreviewTest, BindingsListInOrderAndResolveOnlyExistingFiles) {
  testing::TempDir dir;
  // The one bound file that exists; the remaining cursor, sound and icon bindings name files that
  // are not written, so they are listed without being available.
  testing::write_file(dir / "windows/cursors/arrow.png", "a");
  PackRecord record = pack_record("p");
  record.install_dir = dir.path().string();
  PackComponent first = component_of(ComponentType::CursorSet, "c1");
  first.cursors = {{CursorRole::Arrow, "windows/cursors/arrow.png"}, {CursorRole::Hand, "windows/../escape.png"}};
  PackComponent second = component_of(ComponentType::CursorSet, "c2");
  second.cursors = {{CursorRole::IBeam, "windows/cursors/text.png"}};
  PackComponent sounds = component_of(ComponentType::SoundScheme);
  sounds.sounds = {{SoundEvent::DeviceConnect, "shared/sounds/connect.wav"}};
  PackComponent icons = component_of(ComponentType::IconSet);
  icons.icons = {{IconSlot::RecycleBinFull, "windows/icons/full.ico"}};
  PackComponent bare_widget = component_of(ComponentType::DesktopWidget, "bare");
  record.manifest.components = {first, second, sounds, icons, bare_widget};

  const PackPreview preview = preview_of(record);
  // The two cursor sets are joined, not replaced: two entries from c1 and one from c2 make three,
  // which puts the IBeam at index 2.
  ASSERT_EQ(preview.cursors.size(), 3u);
  EXPECT_EQ(preview.cursors[0].path, (dir.path() / "windows/cursors/arrow.png").string());
  EXPECT_EQ(preview.cursors[0].label, "Normal select");
  EXPECT_EQ(preview.cursors[1].path, std::nullopt);
  EXPECT_EQ(preview.cursors[2].role, CursorRole::IBeam);
  ASSERT_EQ(preview.sounds.size(), 1u);
  EXPECT_EQ(preview.sounds[0].label, "Device connected");
  EXPECT_EQ(preview.sounds[0].path, std::nullopt);
  ASSERT_EQ(preview.icons.size(), 1u);
  EXPECT_EQ(preview.icons[0].label, "Recycle Bin (full)");
  // A widget without its configuration is not drawn but is still a change.
  EXPECT_TRUE(preview.widgets.empty());
  // One change per component, not per binding: two cursor sets, sounds, icons and the widget make
  // five, with the widget last at index 4.
  EXPECT_EQ(preview.changes.size(), 5u);
  EXPECT_EQ(preview.changes[4].component_id, "bare");

  const std::string text = write_json_text(preview);
  // The search is for exact text, so member order and the lack of spaces matter. An unresolved
  // path is written as null, not left out.
  EXPECT_NE(text.find(R"({"role":"iBeam","label":"Text select","path":null,"available":false})"), std::string::npos);
  // The closing brace is part of the searched text, which requires the notice to be the last
  // member of its object.
  EXPECT_NE(text.find(R"("simulationNotice":"This is a simulation inside Tamber. Nothing here affects your real desktop."})"),
            std::string::npos);
}

// The lookup fails with a code and a message fit for the user, so a caller has to test the result
// before reading a preview from it.
TEST(PreviewPack, UnknownPackIsNotFound) {
  testing::TestState test;
  const auto preview = preview_pack(test.state(), "nothing");
  ASSERT_FALSE(preview);
  EXPECT_EQ(preview.error().code, ErrorCode::NotFound);
  EXPECT_EQ(preview.error().message, "That pack is not in your catalogue.");
}

}  // namespace
}  // namespace tamber
