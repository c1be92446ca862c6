/*
 * Runs the steps that change only Tamber's own data (desktop layer, app theme, staged library,
 * simulated wallpaper) against a temporary state. Each test calls a step, compares the sentence it
 * returns, then loads the stored document again or looks at the copied files. Most cases are about
 * what a repeated, partial or failed step leaves behind. The staging tests also follow the list of
 * created folders, which an undo relies on to know what it may delete.
 */
#include "install/document_steps.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "state/app_state.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no documents or library folders carry over
// between tests.
class DocumentSteps : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }
  // Source files go under "pack" in the temporary root, apart from the library they are copied to.
  // The default content is four bytes long, which matches the size of 4 given in the sound and
  // icon bindings below.
  fs::path pack_file(std::string_view name, std::string_view content = "data") {
    const fs::path file = test_.root() / "pack" / name;
    testing::write_file(file, content);
    return file;
  }
  // The pack id and kind are fixed, so two sets made here in one test share the folder
  // library/cursors/neon. The restaging test depends on that.
  StagedSet cursor_set(std::vector<LabelledFile> files) {
    return StagedSet{"neon", "Neon Nights", true, StagedKind::Cursors, std::move(files)};
  }

  testing::TestState test_;
};

WidgetConfig widget_of(WidgetType type) {
  WidgetConfig widget;
  widget.type = type;
  return widget;
}

std::vector<std::string> widget_ids(const DesktopLayerState& layer) {
  std::vector<std::string> ids;
  for (const ActiveWidget& widget : layer.widgets) ids.push_back(widget.component_id);
  return ids;
}

// A widget is identified by its component id alone, even across packs. "clock" from neon and then
// "stats" give [clock, stats]; "clock" from retro drops the old entry and appends the new one,
// giving [stats, clock]. The returned sentence names the widget's type, not its title: the title
// "Again" still answers "Desktop pet".
TEST_F(DocumentSteps, ActivatingAWidgetAgainMovesItToTheEnd) {
  EXPECT_EQ(activate_widget(state(), "neon", "clock", "Show the Clock widget", widget_of(WidgetType::Clock)).value(),
            "Clock is now on the Tamber desktop layer.");
  ASSERT_TRUE(activate_widget(state(), "neon", "stats", "Show the stats", widget_of(WidgetType::SystemStats)));
  EXPECT_EQ(activate_widget(state(), "retro", "clock", "Again", widget_of(WidgetType::DesktopPet)).value(),
            "Desktop pet is now on the Tamber desktop layer.");

  const DesktopLayerState layer = load_desktop_layer_state(state());
  EXPECT_EQ(widget_ids(layer), (std::vector<std::string>{"stats", "clock"}));
  EXPECT_EQ(layer.widgets.back().title, "Again");
  EXPECT_EQ(layer.widgets.back().config.type, WidgetType::DesktopPet);
  // The layer holds one pack id for all its widgets, and the latest widget activation sets it,
  // although "stats" came from neon.
  EXPECT_EQ(layer.pack_id, "retro");
}

// activate_overlay takes no pack id, so the "neon" set by the widget has to survive. Activating
// "grain" twice leaves one overlay with the newer title, and the widget list is not touched.
TEST_F(DocumentSteps, ActivatingAnOverlayKeepsThePackId) {
  ASSERT_TRUE(activate_widget(state(), "neon", "clock", "Clock", widget_of(WidgetType::Clock)));
  OverlayConfig grain;
  grain.kind = OverlayKind::Grain;
  EXPECT_EQ(activate_overlay(state(), "grain", "Show the Film grain overlay", grain).value(),
            "The Film grain overlay is now active.");
  ASSERT_TRUE(activate_overlay(state(), "grain", "Again", grain));
  const DesktopLayerState layer = load_desktop_layer_state(state());
  EXPECT_EQ(layer.pack_id, "neon");
  ASSERT_EQ(layer.overlays.size(), 1u);
  EXPECT_EQ(layer.overlays[0].title, "Again");
  EXPECT_EQ(layer.widgets.size(), 1u);
}

// Text that does not parse counts as an empty layer, so the activation succeeds and overwrites it
// instead of returning an error.
TEST_F(DocumentSteps, DamagedLayerIsReplacedByTheNextActivation) {
  ASSERT_TRUE(write_app_state_text(state(), kDesktopLayerDocument, "{broken"));
  ASSERT_TRUE(activate_widget(state(), "neon", "clock", "Clock", widget_of(WidgetType::Clock)));
  EXPECT_EQ(widget_ids(load_desktop_layer_state(state())), std::vector<std::string>{"clock"});
}

// A missing half of the payload means "leave as it is", not "reset". The second call carries a
// palette without fonts, so the stored theme ends up with the new colours and the fonts of the
// first call.
TEST_F(DocumentSteps, AppThemeKeepsTheHalfAPackDoesNotCarry) {
  const AccentPalette first{"#1", "#2", "#3", "#4", "#5", "#6"};
  const TypographyPreset fonts{FontFamily::Slab, FontFamily::Humanist, FontFamily::SystemMono, 1, 0};
  EXPECT_EQ(apply_app_theme(state(), AppThemePayload{first, fonts}).value(),
            "Colours and fonts inside Tamber were updated.");
  const AccentPalette second{"#a", "#b", "#c", "#d", "#e", "#f"};
  ASSERT_TRUE(apply_app_theme(state(), AppThemePayload{second, std::nullopt}));
  EXPECT_EQ(load_app_theme_state(state()), (AppThemeState{second, fonts}));
}

TEST_F(DocumentSteps, StagingCopiesTheSetIntoTheLibrary) {
  const fs::path arrow = pack_file("windows/cursors/arrow.cur", "arrow");
  const fs::path busy = pack_file("windows/cursors/busy.ani", "busy");
  std::vector<CreatedFolder> created;
  // Labelling turns each role into the words shown to the user, keeps the order of the bindings
  // and drops the sizes.
  const std::vector<LabelledFile> files =
      labelled_cursor_files({{CursorRole::Arrow, arrow, 5}, {CursorRole::Wait, busy, 4}});
  EXPECT_EQ(files, (std::vector<LabelledFile>{{"Normal select", arrow}, {"Busy", busy}}));

  EXPECT_EQ(save_staged_library(state(), cursor_set(files), created).value(),
            "2 cursor files stored in your Tamber library.");
  const fs::path folder = test_.paths().library / "cursors" / "neon";
  EXPECT_EQ(staged_set_folder(state(), StagedKind::Cursors, "neon"), folder);
  EXPECT_EQ(testing::read_file(folder / "arrow.cur"), "arrow");
  EXPECT_EQ(testing::read_file(folder / "busy.ani"), "busy");
  // The folder is reported because this call created it, which lets an undo of the install remove
  // it.
  EXPECT_EQ(created, (std::vector<CreatedFolder>{{folder, "Staged cursors for Neon Nights"}}));
  // Each item pairs a label with the bare file name, without the source folders. The time can be
  // compared as a literal because the test state supplies a fixed clock.
  EXPECT_EQ(load_staged_library(state()).entries,
            (std::vector<StagedEntry>{{"neon", "Neon Nights", StagedKind::Cursors,
                                       {"Normal select -> arrow.cur", "Busy -> busy.ani"}, true,
                                       "2026-12-13T17:35:12.345Z"}}));
}

TEST_F(DocumentSteps, RestagingDoesNotClaimTheEarlierFolder) {
  const fs::path arrow = pack_file("arrow.cur", "first");
  std::vector<CreatedFolder> first_install;
  ASSERT_TRUE(save_staged_library(state(), cursor_set({{"Normal select", arrow}}), first_install));
  ASSERT_EQ(first_install.size(), 1u);

  // The same pack again: its folder is there already, so undoing this install
  // must not delete the files the first install staged.
  testing::write_file(arrow, "second");
  std::vector<CreatedFolder> second_install;
  EXPECT_EQ(save_staged_library(state(), cursor_set({{"Normal select", arrow}}), second_install).value(),
            "1 cursor file stored in your Tamber library.");
  EXPECT_TRUE(second_install.empty());
  // The second copy replaced the file of the same name, so a restage brings the new content even
  // though the folder was already there.
  EXPECT_EQ(testing::read_file(first_install[0].path / "arrow.cur"), "second");
  EXPECT_EQ(load_staged_library(state()).entries.size(), 1u);
}

// Entries are keyed by pack id and kind together. Neon sounds, neon icons and retro sounds make
// three entries; staging neon sounds again removes the first and appends its replacement, leaving
// icons, retro, neon sounds.
TEST_F(DocumentSteps, StagingKeepsOneEntryPerPackAndKind) {
  const fs::path boot = pack_file("boot.wav");
  std::vector<CreatedFolder> created;
  // Three events point to one source file. The count in the sentence is of labelled files, so it
  // says 3.
  StagedSet sounds{"neon", "Neon Nights", true, StagedKind::Sounds,
                   labelled_sound_files({{SoundEvent::Startup, boot, 4}, {SoundEvent::DeviceConnect, boot, 4},
                                         {SoundEvent::WindowMinimize, boot, 4}})};
  EXPECT_EQ(save_staged_library(state(), sounds, created).value(), "3 sound files stored in your Tamber library.");
  StagedSet icons{"neon", "Neon Nights", true, StagedKind::Icons,
                  labelled_icon_files({{IconSlot::RecycleBinEmpty, pack_file("bin.ico"), 4}})};
  ASSERT_TRUE(save_staged_library(state(), icons, created));
  StagedSet other{"retro", "Retro", true, StagedKind::Sounds, {{"Startup", boot}}};
  ASSERT_TRUE(save_staged_library(state(), other, created));
  // With just "Startup" left, the last check can tell a replaced entry from a merged one, which
  // would still list three items.
  sounds.files.resize(1);
  ASSERT_TRUE(save_staged_library(state(), sounds, created));

  const StagedLibrary library = load_staged_library(state());
  ASSERT_EQ(library.entries.size(), 3u);
  EXPECT_EQ(library.entries[0].items, std::vector<std::string>{"Recycle Bin (empty) -> bin.ico"});
  EXPECT_EQ(library.entries[1].pack_id, "retro");
  EXPECT_EQ(library.entries[2].items, std::vector<std::string>{"Startup -> boot.wav"});
}

// An empty set is a success with its own sentence. It leaves no folder and no document: the read
// itself succeeds and yields nullopt, which differs from a stored but empty library.
TEST_F(DocumentSteps, NoFilesStoresNothing) {
  std::vector<CreatedFolder> created;
  StagedSet sounds{"neon", "Neon Nights", true, StagedKind::Sounds, {}};
  EXPECT_EQ(save_staged_library(state(), sounds, created).value(),
            "No sound files were included, so nothing was stored.");
  EXPECT_TRUE(created.empty());
  EXPECT_FALSE(fs::exists(test_.paths().library / "sounds"));
  EXPECT_EQ(read_app_state_text(state(), kStagedLibraryDocument).value(), std::nullopt);
}

// The arrow is copied before the missing second file stops the step. The folder must already be in
// the created list by then, or an undo could not find the half-filled folder. The library entry is
// written only after the copies succeed, so the document does not list files that are absent.
TEST_F(DocumentSteps, FailedCopyKeepsTheFolderForUndoAndWritesNoEntry) {
  const fs::path arrow = pack_file("arrow.cur");
  std::vector<CreatedFolder> created;
  const Result<std::string> staged = save_staged_library(
      state(), cursor_set({{"Normal select", arrow}, {"Busy", test_.root() / "pack" / "gone.ani"}}), created);
  ASSERT_FALSE(staged);
  EXPECT_EQ(staged.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(staged.error().message, "A file this operation needed is missing.");
  EXPECT_EQ(created.size(), 1u);
  EXPECT_TRUE(fs::exists(created[0].path / "arrow.cur"));
  EXPECT_EQ(load_staged_library(state()), StagedLibrary{});
}

TEST_F(DocumentSteps, FolderThatCannotBeCreatedFailsBeforeAnythingIsRecorded) {
  // A plain file named "cursors" takes the place of the parent folder, so the pack's folder cannot
  // be made below it. Nothing was created, so nothing may be reported for undo.
  testing::write_file(test_.paths().library / "cursors", "a file in the way");
  std::vector<CreatedFolder> created;
  const Result<std::string> staged = save_staged_library(state(), cursor_set({{"Normal select", pack_file("a.cur")}}), created);
  ASSERT_FALSE(staged);
  EXPECT_EQ(staged.error().message, "A file this operation created already exists.");
  EXPECT_TRUE(created.empty());
}

// The copy has a fixed name, so a later simulated wallpaper overwrites the earlier one. The
// document holds just the path of the copy as a JSON string; it points into the sandbox and not to
// the pack's image.
TEST_F(DocumentSteps, SimulatedWallpaperIsCopiedAndRecorded) {
  const fs::path image = pack_file("rendered.bmp", "pixels");
  EXPECT_EQ(keep_simulated_wallpaper(state(), image).value(),
            "Simulated. The wallpaper image was prepared but your desktop was not changed.");
  const fs::path copy = test_.paths().sandbox / "wallpaper" / "current.bmp";
  EXPECT_EQ(testing::read_file(copy), "pixels");
  EXPECT_EQ(read_app_state_text(state(), kSandboxWallpaperDocument).value(), write_json_text(copy.string()));

  testing::write_file(image, "newer");
  ASSERT_TRUE(keep_simulated_wallpaper(state(), image));
  EXPECT_EQ(testing::read_file(copy), "newer");
}

}  // namespace
}  // namespace tamber
