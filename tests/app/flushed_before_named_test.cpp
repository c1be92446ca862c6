// Every file that is written and then renamed into place reaches the disk
// before it takes its name, and its folder is flushed after: otherwise a power
// loss could leave a file empty that the database or the registry names. The
// file calls are recorded through the state's seam while an install with
// system changes, a creator save, an export and an import run; and no file an
// install, an uninstall or a restore writes is written in place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "archive/pack_export.h"
#include "archive/pack_import.h"
#include "creator/new_project.h"
#include "creator/project_save.h"
#include "imaging/encode.h"
#include "install/apply_pack.h"
#include "install/uninstall_pack.h"
#include "snapshots/snapshot_record.h"
#include "snapshots/snapshot_restore.h"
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

// "aurora" with a wallpaper rendered from artwork, an accent palette, and a
// cursor and an icon that are converted (or copied, in Safe Simulation Mode).
void store_aurora_with_every_file(AppState& state) {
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
  store_aurora_with_every_file(state);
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
    const auto exported = export_pack_archive(shared.folder, shared.manifest, archive, state.own_folders, *state.clock,
                                              *sync_);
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

// Where each file under a folder stands: which file it is, and what it holds
// by size and time, so that a file written in place shows.
struct FileMark {
  ino_t inode = 0;
  std::int64_t modified_ns = 0;
  off_t size = 0;
};

// The files under the data folder except the database and the logs, which
// SQLite and the logger write in place by design.
std::map<fs::path, FileMark> files_under(const fs::path& root) {
  std::map<fs::path, FileMark> files;
  for (fs::recursive_directory_iterator walk(root), end; walk != end; ++walk) {
    const fs::path relative = walk->path().lexically_relative(root);
    if (walk->is_directory() && (relative == "db" || relative == "logs")) {
      walk.disable_recursion_pending();
      continue;
    }
    struct stat status {};
    if (!walk->is_regular_file() || walk->is_symlink() || ::lstat(walk->path().c_str(), &status) != 0) continue;
    if (relative == "tamber.lock") continue;
    files.emplace(fs::absolute(walk->path()).lexically_normal(),
                  FileMark{status.st_ino, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                           status.st_size});
  }
  return files;
}

TEST_F(FlushedBeforeNamed, InBothModesAnInstallAnUninstallAndARestoreWriteNoFileInPlace) {
  AppState& state = *state_;
  const fs::path data = state.paths.root;
  std::map<fs::path, FileMark> before = files_under(data);
  std::size_t names_seen = 0;
  std::vector<fs::path> named_files;
  // Every file that changed since the last look arrived by a rename the
  // recorder saw; none kept its place while its content changed.
  const auto written_in_place = [&](std::string_view step) {
    const std::vector<fs::path> names = sync_->names_given();
    const std::vector<fs::path> recent(names.begin() + static_cast<std::ptrdiff_t>(names_seen), names.end());
    names_seen = names.size();
    std::vector<std::string> faults;
    const std::map<fs::path, FileMark> after = files_under(data);
    for (const auto& [file, mark] : after) {
      // Named since the last look: its content arrived by the rename. (Its
      // inode may be one a replaced file had, so that does not tell.)
      if (std::ranges::find(recent, file) != recent.end()) {
        named_files.push_back(file);
        continue;
      }
      const auto earlier = before.find(file);
      const std::string name = fmt::format("{}: {}", step, file.lexically_relative(data).string());
      if (earlier == before.end()) {
        faults.push_back(name + " made without a rename");
      } else if (earlier->second.inode != mark.inode || earlier->second.modified_ns != mark.modified_ns ||
                 earlier->second.size != mark.size) {
        faults.push_back(name + " written in place");
      }
    }
    before = after;
    return faults;
  };

  store_aurora_with_every_file(state);

  for (const bool system_changes : {false, true}) {
    SCOPED_TRACE(system_changes ? "with system changes" : "in Safe Simulation Mode");
    testing::set_system_changes(state, system_changes);
    // A wallpaper shown now, which the snapshots copy; it is gone before the
    // undo, so the restore puts back that copy.
    write_picture(dir_ / "sea.png");
    if (system_changes) {
      ASSERT_TRUE(state.platform->set_wallpaper(dir_ / "sea.png"));
    }
    before = files_under(data);
    names_seen = sync_->names_given().size();

    // Twice, so the second install finds every file of the first in place.
    std::optional<std::string> first_snapshot;
    for (int times = 0; times < 2; ++times) {
      const auto installed = apply_pack(state, {}, "aurora");
      ASSERT_TRUE(installed) << debug_string(installed.error());
      ASSERT_TRUE(installed->snapshot_id);
      if (!first_snapshot) first_snapshot = installed->snapshot_id;
      EXPECT_EQ(written_in_place("install"), std::vector<std::string>{});
    }
    const auto uninstalled = uninstall_pack(state, "aurora");
    ASSERT_TRUE(uninstalled) << debug_string(uninstalled.error());
    EXPECT_EQ(written_in_place("uninstall"), std::vector<std::string>{});
    // Back to before the first install, whose wallpaper is gone by now: the
    // snapshot's copy of it is put back.
    fs::remove(dir_ / "sea.png");
    before = files_under(data);
    const auto first = load_snapshot(state, *first_snapshot);
    ASSERT_TRUE(first) << debug_string(first.error());
    const auto restored = restore_snapshot(state, *first);
    ASSERT_TRUE(restored) << debug_string(restored.error());
    EXPECT_EQ(written_in_place("restore"), std::vector<std::string>{});
  }
  EXPECT_EQ(sync_->named_unflushed(), std::vector<std::string>{});
  // Each kind of file was among those written.
  const auto among = [&](const std::function<bool(const fs::path&)>& matches) {
    return std::ranges::any_of(named_files, matches);
  };
  EXPECT_TRUE(among([&](const fs::path& file) { return file == fs::absolute(state.paths.sandbox / "wallpaper/current.bmp").lexically_normal(); }));
  EXPECT_TRUE(among([&](const fs::path& file) {
    return file.parent_path() == fs::absolute(state.paths.library / "cursors/aurora").lexically_normal();
  }));
  EXPECT_TRUE(among([&](const fs::path& file) { return file.parent_path() == fs::absolute(state.paths.library / "icons/aurora").lexically_normal(); }));
  EXPECT_TRUE(among([](const fs::path& file) { return file.filename().string().starts_with("restored-"); }));
  EXPECT_TRUE(among([](const fs::path& file) { return file.filename() == "previous-wallpaper.png"; }));
}

// A save whose rows were committed but whose file was not yet renamed into
// place is finished at the next start as the save would have: flushed,
// renamed, its folder flushed.
TEST_F(FlushedBeforeNamed, TheStartFinishesAnInterruptedCreatorSaveByAFlushedRename) {
  AppState& state = *state_;
  auto project = create_creator_project(state, "Waiting Save");
  ASSERT_TRUE(project) << debug_string(project.error());
  PackManifest edited = project->manifest;
  edited.description = "Saved, but not yet renamed into place.";
  ASSERT_TRUE(save_creator_project(state, project->id, edited));
  const fs::path file = state.paths.created / project->id / "manifest.json";
  const fs::path waiting = file.parent_path() / ".manifest.json.tamber-w4IT3d";
  fs::rename(file, waiting);
  const std::size_t earlier = sync_->events().size();

  EXPECT_EQ(settle_interrupted_creator_saves(state), std::vector<std::string>{project->id});
  EXPECT_TRUE(fs::exists(file));
  EXPECT_GT(sync_->events().size(), earlier);
  EXPECT_EQ(sync_->named_unflushed(), std::vector<std::string>{});
  EXPECT_TRUE(named([&](const fs::path& name) { return name == fs::absolute(file).lexically_normal(); }));
}

}  // namespace
}  // namespace tamber
