// A write that finds the disk full answers "The disk is full." with a hint to
// free space, wherever it happens: each place below writes onto a real full
// disk (a filled tmpfs) and must say so, whatever its own message for other
// failures is. The database's full case is in tests/store/database_test.cpp.
#include <functional>

#include <gtest/gtest.h>

#include "archive/pack_export.h"
#include "archive/pack_import.h"
#include "artwork/wallpaper_artwork.h"
#include "core/replace_file.h"
#include "core/write_if_changed.h"
#include "imaging/encode.h"
#include "install/apply_pack.h"
#include "logging/app_logger.h"
#include "logging/log_export.h"
#include "support/full_disk.h"
#include "support/installable_packs.h"
#include "support/pack_folders.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// One place that writes: the folder it writes into, made a full disk, and the
// write, answering its error (none when it succeeded).
struct Place {
  const char* name;
  std::function<fs::path(testing::TestState&)> folder;
  std::function<std::optional<AppError>(testing::TestState&, const fs::path& full)> write;
};

template <class T>
std::optional<AppError> error_of(const Result<T>& result) {
  return result ? std::nullopt : std::optional<AppError>(result.error());
}

fs::path beside_the_data(testing::TestState& test) { return test.root() / "elsewhere"; }

// A pack in the catalogue with a wallpaper, ready to install.
void store_wallpaper_pack(testing::TestState& test) {
  testing::store_installable_pack(test.state(), "aurora", "Aurora", {testing::wallpaper_component()});
}

std::optional<AppError> install_aurora(testing::TestState& test) {
  return error_of(apply_pack(test.state(), {}, "aurora"));
}

const Place kPlaces[] = {
    {"a file written whole (creator save, log export)", beside_the_data,
     [](testing::TestState&, const fs::path& full) {
       return error_of(replace_file_contents(full / "manifest.json", std::string(64 * 1024, 'm')));
     }},
    {"a file written when changed (converted cursors, the simulated registry)", beside_the_data,
     [](testing::TestState&, const fs::path& full) {
       return error_of(write_file_if_changed(full / "arrow.cur", std::string(64 * 1024, 'c')));
     }},
    {"rendering a generated wallpaper", [](testing::TestState& test) { return test.paths().wallpapers; },
     [](testing::TestState&, const fs::path& full) {
       ArtworkSpec spec;
       spec.stops = {ArtworkStop{"#101418", 0.0F}, ArtworkStop{"#f4f4f4", 1.0F}};
       return error_of(prepare_wallpaper_image(spec, 640, 480, full / "aurora-1.bmp"));
     }},
    {"exporting a pack", beside_the_data,
     [](testing::TestState& test, const fs::path& full) {
       const testing::PackFolder pack = testing::lay_out_test_pack(test.root() / "source", "orbit");
       return error_of(export_pack_archive(pack.folder, pack.manifest, full / "orbit.lumekit", test.state().own_folders));
     }},
    {"importing a pack", [](testing::TestState& test) { return test.paths().temp; },
     [](testing::TestState& test, const fs::path&) {
       return error_of(import_pack_archive(test.state(), test.root() / "orbit.lumekit"));
     }},
    {"exporting the logs", beside_the_data,
     [](testing::TestState& test, const fs::path& full) {
       log_info(test.state().logger, LogScope::Startup, "Tamber starting.");
       return error_of(export_logs(test.paths().logs, full / "lumekits-logs.jsonl", test.state().own_folders));
     }},
    {"an install step (the simulated wallpaper)", [](testing::TestState& test) { return test.paths().sandbox / "wallpaper"; },
     [](testing::TestState& test, const fs::path&) { return install_aurora(test); }},
    {"the snapshot before an install", [](testing::TestState& test) { return test.paths().snapshots; },
     [](testing::TestState& test, const fs::path&) { return install_aurora(test); }},
};

TEST(FullDisk, EveryPlaceThatWritesSaysTheDiskIsFull) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    testing::TestState test;
    // What each place needs before its disk fills up.
    store_wallpaper_pack(test);
    const testing::PackFolder pack = testing::lay_out_test_pack(test.root() / "exported", "orbit");
    ASSERT_TRUE(export_pack_archive(pack.folder, pack.manifest, test.root() / "orbit.lumekit", test.state().own_folders));
    if (std::string_view(place.name) == "the snapshot before an install") {
      // With system changes allowed the capture copies the current wallpaper.
      testing::set_system_changes(test.state(), true);
      testing::write_file(test.root() / "sea.png", std::string(64 * 1024, 's'));
      ASSERT_TRUE(test.state().platform->set_wallpaper(test.root() / "sea.png"));
    }

    const fs::path folder = place.folder(test);
    testing::FullDisk disk(folder);
    if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";
    const std::optional<AppError> error = place.write(test, folder);
    ASSERT_TRUE(error.has_value());
    // Said alone, or as the reason of an install that was rolled back.
    EXPECT_TRUE(error->message == "The disk is full." ||
                error->message == "Aurora could not be applied because the disk is full. No changes were kept.")
        << debug_string(*error);
    EXPECT_EQ(error->hint, "Free some space on the disk, then try again.");
  }
}

// The snapshot of an install stopped by a full disk leaves nothing behind.
TEST(FullDisk, AnInstallStoppedByAFullDiskLeavesNoSnapshotFolder) {
  testing::TestState test;
  store_wallpaper_pack(test);
  testing::set_system_changes(test.state(), true);
  testing::write_file(test.root() / "sea.png", std::string(64 * 1024, 's'));
  ASSERT_TRUE(test.state().platform->set_wallpaper(test.root() / "sea.png"));
  testing::FullDisk disk(test.paths().snapshots);
  if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";

  const auto installed = apply_pack(test.state(), {}, "aurora");
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().message, "The disk is full.");
  for (const auto& entry : fs::directory_iterator(test.paths().snapshots)) {
    EXPECT_EQ(entry.path().filename(), ".filler");
  }
}

// A set whose images are converted for Windows, with the images (of the
// pack's own files) that are real PNG pictures.
struct ConvertedSet {
  const char* name;
  PackComponent component;
  std::vector<std::string> pictures;
};

PackComponent cursors_of(std::vector<CursorBinding> bindings) {
  PackComponent component = testing::cursor_component();
  component.cursors = std::move(bindings);
  return component;
}

PackComponent icons_of(std::vector<IconBinding> bindings) {
  PackComponent component = testing::cursor_component("icons");
  component.type = ComponentType::IconSet;
  component.target = ComponentTarget::DesktopIcons;
  component.cursors.clear();
  component.icons = std::move(bindings);
  return component;
}

void write_picture(const fs::path& file) {
  const Image image{64, 64, PixelFormat::Rgba, std::vector<std::uint8_t>(64 * 64 * 4, 0x80)};
  const auto png = encode_png(image).value();
  testing::write_file(file, std::string(png.begin(), png.end()));
}

// A state whose simulated registry lives in its file, as the program's does.
std::unique_ptr<AppState> state_with_registry_file(const fs::path& root) {
  const AppPaths paths = AppPaths::under(root);
  EXPECT_TRUE(create_app_folders(paths));
  auto opened = open_app_state(paths, AppStateSeams{std::make_shared<ManualClock>(testing::test_start_time()),
                                                    std::make_shared<SequenceIdSource>(), nullptr, nullptr, nullptr});
  EXPECT_TRUE(opened) << debug_string(opened.error());
  return std::move(*opened);
}

std::optional<std::string> file_text(const fs::path& file) {
  if (!fs::exists(file)) return std::nullopt;
  return testing::read_file(file);
}

// A converted file that cannot be written is a failed write like any other:
// the install says the disk is full and keeps nothing, rather than leave a
// binding out or call the set empty.
TEST(FullDisk, ConvertingCursorsOrIconsOntoAFullDiskFailsTheInstall) {
  const ConvertedSet sets[] = {
      {"a .cur and a .png cursor",
       cursors_of({CursorBinding{CursorRole::Arrow, "shared/cursors/arrow.cur"},
                   CursorBinding{CursorRole::Wait, "shared/cursors/wait.png"}}),
       {"shared/cursors/wait.png"}},
      {".png cursors",
       cursors_of({CursorBinding{CursorRole::Arrow, "shared/cursors/arrow.png"},
                   CursorBinding{CursorRole::Wait, "shared/cursors/wait.png"}}),
       {"shared/cursors/arrow.png", "shared/cursors/wait.png"}},
      {".png icons", icons_of({IconBinding{IconSlot::ThisPc, "shared/icons/pc.png"}}), {"shared/icons/pc.png"}},
  };
  for (const ConvertedSet& set : sets) {
    SCOPED_TRACE(set.name);
    testing::TempDir dir;
    const std::unique_ptr<AppState> state = state_with_registry_file(dir / "data");
    testing::set_system_changes(*state, true);
    const PackRecord pack = testing::store_installable_pack(*state, "pointers", "Pointers", {set.component});
    for (const std::string& picture : set.pictures) write_picture(fs::path(*pack.install_dir) / picture);
    const fs::path registry = simulated_registry_file(state->paths);
    const std::optional<std::string> registry_before = file_text(registry);
    const std::vector<std::string> documents_before = testing::app_documents(*state);

    testing::FullDisk disk(converted_theme_files_folder(state->paths));
    if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";
    const auto installed = apply_pack(*state, {}, "pointers");
    if (installed) {
      ADD_FAILURE() << "installed: " << installed->message;
      continue;
    }
    EXPECT_EQ(installed.error().code, ErrorCode::InstallRolledBack);
    EXPECT_EQ(installed.error().message, "Pointers could not be applied because the disk is full. No changes were kept.");
    EXPECT_EQ(installed.error().hint, "Free some space on the disk, then try again.");
    EXPECT_EQ(file_text(registry), registry_before);
    EXPECT_EQ(testing::app_documents(*state), documents_before);
  }
}

}  // namespace
}  // namespace tamber
