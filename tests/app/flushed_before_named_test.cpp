// Every file that is written and then renamed into place reaches the disk
// before it takes its name, and its folder is flushed after: otherwise a power
// loss could leave a file empty that the database or the registry names. The
// file calls are recorded through the state's seam while an install with
// system changes, a creator save, an export and an import run.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/pack_export.h"
#include "archive/pack_import.h"
#include "creator/new_project.h"
#include "creator/project_save.h"
#include "imaging/encode.h"
#include "install/apply_pack.h"
#include "support/installable_packs.h"
#include "support/pack_folders.h"
#include "support/pack_records.h"
#include "support/recording_file_sync.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

void write_picture(const fs::path& file) {
  const Image image{64, 64, PixelFormat::Rgba, std::vector<std::uint8_t>(64 * 64 * 4, 0x40)};
  const auto png = encode_png(image).value();
  testing::write_file(file, std::string(png.begin(), png.end()));
}

class FlushedBeforeNamed : public ::testing::Test {
 protected:
  FlushedBeforeNamed() {
    const AppPaths paths = AppPaths::under(dir_ / "data");
    EXPECT_TRUE(create_app_folders(paths));
    // The simulated registry lives in its file, as the program's does.
    auto opened = open_app_state(paths, AppStateSeams{std::make_shared<ManualClock>(testing::test_start_time()),
                                                      std::make_shared<SequenceIdSource>(), nullptr, sync_, nullptr});
    EXPECT_TRUE(opened) << debug_string(opened.error());
    state_ = std::move(*opened);
  }

  // Whether a name was given to a file or folder `matches` accepts.
  bool named(const std::function<bool(const fs::path&)>& matches) const {
    const std::vector<fs::path> names = sync_->names_given();
    return std::ranges::any_of(names, matches);
  }

  testing::TempDir dir_;
  std::shared_ptr<testing::RecordingFileSync> sync_ = std::make_shared<testing::RecordingFileSync>();
  std::unique_ptr<AppState> state_;
};

TEST_F(FlushedBeforeNamed, EveryFileAnInstallACreatorSaveAnExportAndAnImportName) {
  AppState& state = *state_;
  testing::set_system_changes(state, true);
  // A wallpaper shown now, which the install's snapshot copies.
  write_picture(dir_ / "sea.png");
  ASSERT_TRUE(state.platform->set_wallpaper(dir_ / "sea.png"));

  // A rendered wallpaper, converted cursors and icons, registry values.
  PackComponent sky = testing::wallpaper_component("sky");
  sky.source.reset();
  sky.artwork = testing::artwork_with_seed(5);
  sky.artwork->stops = {ArtworkStop{"#101418", 0.0F}, ArtworkStop{"#f4f4f4", 1.0F}};
  PackComponent cursors = testing::cursor_component();
  cursors.cursors = {CursorBinding{CursorRole::Arrow, "shared/cursors/arrow.png"}};
  PackComponent icons = testing::cursor_component("icons");
  icons.type = ComponentType::IconSet;
  icons.target = ComponentTarget::DesktopIcons;
  icons.cursors.clear();
  icons.icons = {IconBinding{IconSlot::ThisPc, "shared/icons/pc.png"}};
  const PackRecord pack = testing::store_installable_pack(
      state, "aurora", "Aurora", {sky, testing::accent_component(), cursors, icons});
  write_picture(fs::path(*pack.install_dir) / "shared/cursors/arrow.png");
  write_picture(fs::path(*pack.install_dir) / "shared/icons/pc.png");
  const auto installed = apply_pack(state, {}, "aurora");
  ASSERT_TRUE(installed) << debug_string(installed.error());

  auto project = create_creator_project(state, "Flushed Pack");
  ASSERT_TRUE(project) << debug_string(project.error());
  PackManifest edited = project->manifest;
  edited.description = "Saved again, with a new description.";
  const auto saved = save_creator_project(state, project->id, edited);
  ASSERT_TRUE(saved) << debug_string(saved.error());

  const testing::PackFolder shared = testing::lay_out_test_pack(dir_ / "shared", "orbit");
  const fs::path archive = dir_ / "out" / "orbit.lumekit";
  // Once new, and once over the archive that is there.
  for (int times = 0; times < 2; ++times) {
    const auto exported = export_pack_archive(shared.folder, shared.manifest, archive, *state.clock, *sync_);
    ASSERT_TRUE(exported) << debug_string(exported.error());
  }
  const auto imported = import_pack_archive(state, archive);
  ASSERT_TRUE(imported) << debug_string(imported.error());

  EXPECT_EQ(sync_->named_unflushed(), std::vector<std::string>{});
  // Each kind of file was among them.
  const auto normal = [](const fs::path& path) { return fs::absolute(path).lexically_normal(); };
  EXPECT_TRUE(named([&](const fs::path& name) { return name == normal(simulated_registry_file(state.paths)); }));
  EXPECT_TRUE(named([](const fs::path& name) { return name.extension() == ".cur"; }));
  EXPECT_TRUE(named([](const fs::path& name) { return name.extension() == ".ico"; }));
  EXPECT_TRUE(named([&](const fs::path& name) {
    return name.parent_path() == normal(state.paths.wallpapers) && name.extension() == ".bmp";
  }));
  EXPECT_TRUE(named([](const fs::path& name) { return name.filename() == "previous-wallpaper.png"; }));
  EXPECT_TRUE(named([&](const fs::path& name) { return name == normal(state.paths.created / project->id / "manifest.json"); }));
  EXPECT_TRUE(named([&](const fs::path& name) { return name == normal(archive); }));
  EXPECT_TRUE(named([&](const fs::path& name) { return name == normal(state.paths.imported / "orbit"); }));
}

}  // namespace
}  // namespace tamber
