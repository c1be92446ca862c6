// Applying a 64-component pack in Safe Simulation Mode, phase by phase, beside
// its anchor: copying the same pack folder with `cp -r` on the same file
// system in the same run. The install copies about as many bytes as the pack
// holds (wallpapers into the sandbox, cursor, sound and icon sets into the
// library), so the ratio shows what validation, the snapshot and the
// bookkeeping of 64 steps add on top of the copying.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "install/apply_pack.h"
#include "state/app_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Makes a file of exactly `size` bytes from 64 KiB blocks, the last one cut short: 100,000 bytes
// are written as 65,536 and then 34,464. Size 0 still leaves an empty file.
void write_bytes(const fs::path& file, std::size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  const std::string block(64 << 10, '\x5a');
  for (std::size_t written = 0; written < size; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
  }
}

// 8 wallpapers of 4 MB, 16 cursor sets of 4 x 64 KB, 16 sound schemes of
// 4 x 512 KB, 16 icon sets of 4 x 128 KB and 8 clock widgets: 64 components, 76 MB.
tamber::PackManifest write_large_pack(const fs::path& folder) {
  using namespace tamber;
  PackManifest manifest;
  manifest.schema_version = 1;
  manifest.id = "bench-pack";
  manifest.name = "Bench Pack";
  manifest.version = "1.0.0";
  manifest.description = "A pack with every component the format allows.";
  manifest.author = PackAuthor{"bench", "Bench", std::nullopt, std::nullopt};
  manifest.license = "Tamber Standard License";
  manifest.supported_platforms = {Platform::Windows};
  manifest.minimum_app_version = "0.1.0";
  manifest.permissions = {PermissionScope::Wallpaper, PermissionScope::Cursor, PermissionScope::Sound,
                          PermissionScope::Icons, PermissionScope::Widget};
  manifest.components.reserve(64);  // the references below stay valid
  // Appends a component and returns a reference into manifest.components. The loop over the sets
  // holds three such references at once, so the vector must not reallocate: 8 + 16 x 3 + 8
  // components fill the 64 reserved places exactly, and raising a loop count means raising the
  // reserve too.
  auto add = [&](ComponentType type, const std::string& id) -> PackComponent& {
    PackComponent& component = manifest.components.emplace_back();
    component.id = id;
    component.type = type;
    // The target follows from the type; wallpapers take the default branch, Desktop.
    switch (type) {
      case ComponentType::CursorSet:
        component.target = ComponentTarget::SystemCursors;
        break;
      case ComponentType::SoundScheme:
        component.target = ComponentTarget::SystemSounds;
        break;
      case ComponentType::IconSet:
        component.target = ComponentTarget::DesktopIcons;
        break;
      case ComponentType::DesktopWidget:
        component.target = ComponentTarget::DesktopLayer;
        break;
      default:
        component.target = ComponentTarget::Desktop;
        break;
    }
    return component;
  };
  for (int i = 0; i < 8; ++i) {
    PackComponent& wallpaper = add(ComponentType::Wallpaper, "wallpaper-" + std::to_string(i));
    wallpaper.source = "shared/wallpapers/" + std::to_string(i) + ".png";
    // The manifest's relative source also gives the place of the file on disk, so the two cannot
    // drift apart.
    write_bytes(folder / *wallpaper.source, 4 << 20);
  }
  for (int i = 0; i < 16; ++i) {
    const std::string n = std::to_string(i);
    PackComponent& cursors = add(ComponentType::CursorSet, "cursors-" + n);
    PackComponent& sounds = add(ComponentType::SoundScheme, "sounds-" + n);
    PackComponent& icons = add(ComponentType::IconSet, "icons-" + n);
    for (int k = 0; k < 4; ++k) {
      const std::string file = n + "-" + std::to_string(k);
      // Role, event and slot are the enum values numbered 0 to 3, distinct within a set. The file
      // name joins set and position, as in "3-2" for set 3 and k = 2, so no two sets share a file.
      cursors.cursors.push_back(CursorBinding{static_cast<CursorRole>(k), "shared/cursors/" + file + ".cur"});
      sounds.sounds.push_back(SoundBinding{static_cast<SoundEvent>(k), "shared/sounds/" + file + ".wav"});
      icons.icons.push_back(IconBinding{static_cast<IconSlot>(k), "shared/icons/" + file + ".ico"});
      write_bytes(folder / cursors.cursors.back().source, 64 << 10);
      write_bytes(folder / sounds.sounds.back().source, 512 << 10);
      write_bytes(folder / icons.icons.back().source, 128 << 10);
    }
  }
  // Widgets write no files. The pack's bytes come from the wallpapers (32 MB), cursors (4 MB),
  // sounds (32 MB) and icons (8 MB).
  for (int i = 0; i < 8; ++i) {
    WidgetConfig widget;
    widget.size = WidgetSize{240, 120};
    widget.appearance.accent = "#336699";
    widget.appearance.background = "#101418";
    widget.appearance.foreground = "#f4f4f4";
    widget.appearance.opacity = 0.9f;
    add(ComponentType::DesktopWidget, "clock-" + std::to_string(i)).widget = widget;
  }
  return manifest;
}

// Prepares a new data folder whose database knows the pack, or returns null when any step fails.
// The pack's files stay in `folder`, so they are written once and shared by every iteration.
std::unique_ptr<tamber::AppState> state_with_pack(const fs::path& root, const tamber::PackManifest& manifest,
                                                  const fs::path& folder) {
  using namespace tamber;
  const AppPaths paths = AppPaths::under(root);
  if (!create_app_folders(paths)) return nullptr;
  auto state = open_app_state(paths);
  if (!state) return nullptr;
  // Declared after `state`, so it is destroyed first on every return, while the AppState it was
  // locked from still exists.
  auto db = (*state)->db.lock();
  // The creator's id is the one the manifest names as its author, and it is recorded before the
  // pack.
  if (!upsert_creator(*db, CreatorSummary{"bench", "Bench", std::nullopt, std::nullopt, "2026-01-01T00:00:00.000Z", 0}))
    return nullptr;
  if (!upsert_pack(*db, manifest, PackListing{}, PackOrigin::Imported, folder, ValidationState::Unknown))
    return nullptr;
  return std::move(*state);
}

// Each iteration applies the pack to an empty data folder, so no run finds the results of the one
// before. The phase times come from the progress reports, are summed in `totals` and become means
// after the loop.
void BM_ApplySimulatedPackOf64Components(benchmark::State& state) {
  // The process id keeps two benchmark processes out of each other's folder.
  const fs::path work = fs::temp_directory_path() / ("tamber-apply-bench-" + std::to_string(::getpid()));
  const fs::path pack_folder = work / "pack";
  const tamber::PackManifest manifest = write_large_pack(pack_folder);
  std::map<std::string, double> totals;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path root = work / ("data-" + std::to_string(run));
    const fs::path copy = work / ("copy-" + std::to_string(run));
    ++run;
    auto app = state_with_pack(root, manifest, pack_folder);
    if (!app) {
      state.SkipWithError("the data folder could not be prepared");
      // SkipWithError only marks the run as failed; the loop has to be left by hand. The clean-up
      // after the loop still runs.
      break;
    }
    std::map<tamber::InstallPhase, Clock::time_point> entered;
    tamber::ProgressSink sink = [&entered](tamber::InstallProgress progress) {
      // try_emplace keeps the first time a phase is reported, so repeated reports during one
      // phase, such as one per component, do not move its start.
      entered.try_emplace(progress.phase, Clock::now());
    };
    state.ResumeTiming();

    const Clock::time_point start = Clock::now();
    auto outcome = tamber::apply_pack(*app, sink, manifest.id);
    const Clock::time_point end = Clock::now();

    state.PauseTiming();
    if (!outcome) {
      state.SkipWithError(outcome.error().message.c_str());
      break;
    }
    using tamber::InstallPhase;
    // Each phase ends where the next begins, so the five parts add up to apply_ms. With start 0,
    // compatibility at 10, snapshot at 12, applying at 15, completed at 95 and end 97, they are
    // 10, 2, 3, 80 and 2. This relies on all four phases being reported, because operator[] gives
    // a phase it lacks the clock's zero time.
    totals["validating_ms"] += ms_between(start, entered[InstallPhase::CheckingCompatibility]);
    totals["compatibility_ms"] +=
        ms_between(entered[InstallPhase::CheckingCompatibility], entered[InstallPhase::PreparingSnapshot]);
    totals["snapshot_ms"] += ms_between(entered[InstallPhase::PreparingSnapshot], entered[InstallPhase::Applying]);
    totals["applying_ms"] += ms_between(entered[InstallPhase::Applying], entered[InstallPhase::Completed]);
    totals["finishing_ms"] += ms_between(entered[InstallPhase::Completed], end);
    totals["apply_ms"] += ms_between(start, end);

    const Clock::time_point copy_start = Clock::now();
    // The single quotes let the paths hold spaces, but not a single quote. The measured time
    // includes starting the shell.
    const std::string command = "cp -r '" + pack_folder.string() + "' '" + copy.string() + "'";
    const int copied = std::system(command.c_str());
    totals["cp_r_ms"] += ms_between(copy_start, Clock::now());
    if (copied != 0) {
      state.SkipWithError("cp -r failed");
      break;
    }
    // The AppState goes before the folder its database lives in. Removing both folders here keeps
    // the copies of five iterations from piling up on the disk.
    app.reset();
    fs::remove_all(root);
    fs::remove_all(copy);
    // The next iteration opens with PauseTiming, which needs a running timer.
    state.ResumeTiming();
  }
  // `run` counts started iterations; max() avoids dividing by zero if none started.
  for (const auto& [name, total] : totals) state.counters[name] = total / std::max(run, 1);
  // A run that failed before its first copy has no cp_r_ms; operator[] then yields 0 and the ratio
  // is left out.
  if (totals["cp_r_ms"] > 0) state.counters["apply_per_cp_r"] = totals["apply_ms"] / totals["cp_r_ms"];
  std::error_code ignored;
  // The overload with an error code does not throw when the clean-up fails, so the figures are
  // still reported.
  fs::remove_all(work, ignored);
}
BENCHMARK(BM_ApplySimulatedPackOf64Components)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
