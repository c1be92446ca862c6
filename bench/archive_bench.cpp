// Import and export of a 300 MB, 4,096-entry pack, each beside the tool a user
// would reach for instead on the same content in the same run: `bsdtar -xf`
// for extracting the archive and `zip -r -6` for packing the folder. Figures
// are MB/s of pack content (uncompressed) and the ratio to the anchor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "app/builtin_pack_files.h"
#include "archive/pack_export.h"
#include "archive/pack_import.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "safety/pack_inventory.h"
#include "state/app_state.h"
#include "store/storage.h"

namespace {

namespace fs = std::filesystem;

// Decimal megabytes, matching the division by 1e6 that gives the MB/s figures.
constexpr std::uint64_t kTargetBytes = 300ULL * 1000 * 1000;
constexpr std::size_t kEntries = 4096;

fs::path fresh_folder() {
  std::string pattern = (fs::temp_directory_path() / "tamber-archive-bench-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

double seconds_of(const std::function<void()>& work) {
  const auto started = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Asks the shell whether the tool can be found; a missing tool drops its anchor instead of failing
// the benchmark.
bool has_tool(const char* name) { return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0; }

// The built-in image pack plus files of about 73 KB under shared/bulk, half of
// each incompressible and half text-like, so Deflate does real work on both.
tamber::PackManifest make_workload(const fs::path& parent) {
  auto document = tamber::read_seed_file(tamber::builtin_catalogue_document());
  if (!document) std::abort();
  for (const tamber::PackSeed& seed : document->packs) {
    if (seed.manifest.id != tamber::kImagePackId) continue;
    if (!tamber::lay_out_builtin_pack(parent, seed)) std::abort();
    const fs::path folder = parent / seed.manifest.id;
    const tamber::PackInventory existing = tamber::inventory_pack_folder(folder);
    // The pack's own files count towards the 4,096 entries. With 10 of them, 4,086 bulk files of
    // 300,000,000 / 4,086 = 73,421 bytes follow. The built-in files' bytes come on top, which is
    // why the caller measures the folder's real size.
    const std::size_t bulk = kEntries - existing.size();
    const std::size_t each = static_cast<std::size_t>(kTargetBytes / bulk);
    // The extra 4,096 bytes leave room for the start offsets of 0 to 4,095 used below, which give
    // each file its own stretch of noise.
    std::string noise(each + 4096, '\0');
    // A xorshift generator with a fixed start value, so every run packs the same bytes. The start
    // must not be zero, as zero would only produce zeros.
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (char& c : noise) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      c = static_cast<char>(x);
    }
    std::string text;
    while (text.size() < each) text += fmt::format("widget {} glows over the desk at {}% ", text.size() % 97, text.size() % 13);
    fs::create_directories(folder / "shared/bulk");
    for (std::size_t i = 0; i < bulk; ++i) {
      std::ofstream out(folder / fmt::format("shared/bulk/{:04}.png", i), std::ios::binary);
      out.write(noise.data() + (i % 4096), static_cast<std::streamsize>(each / 2));
      // The text takes the odd byte: 73,421 splits into 36,710 bytes of noise and 36,711 of text.
      out.write(text.data(), static_cast<std::streamsize>(each - each / 2));
    }
    return seed.manifest;
  }
  std::abort();
}

void BM_ArchiveExportAndImport300MB(benchmark::State& bench) {
  const fs::path root = fresh_folder();
  const tamber::PackManifest manifest = make_workload(root / "source");
  const fs::path folder = root / "source" / manifest.id;
  // Measured from the folder as laid out, and used as the numerator of all four speeds, so they
  // compare directly.
  const double megabytes = static_cast<double>(tamber::inventory_total_size(tamber::inventory_pack_folder(folder))) / 1e6;
  const tamber::AppPaths paths = tamber::AppPaths::under(root / "data");
  if (!tamber::create_app_folders(paths)) std::abort();
  auto state = tamber::open_app_state(paths);
  if (!state) std::abort();

  for (auto _ : bench) {
    const fs::path archive = root / "pack.lumekit";
    // The export comes first because both the import and bsdtar read the archive it writes.
    const double export_s = seconds_of([&] {
      if (!tamber::export_pack_archive(folder, manifest, archive, (*state)->own_folders)) std::abort();
    });
    const double import_s = seconds_of([&] {
      if (!tamber::import_pack_archive(**state, archive)) std::abort();
    });
    // Plain assignment suits the single iteration; with more, only the last one's figures would
    // remain.
    bench.counters["export_MBps"] = megabytes / export_s;
    bench.counters["import_MBps"] = megabytes / import_s;
    fmt::print("export {:.0f} MB/s, import {:.0f} MB/s ({:.0f} MB in {} entries)\n", megabytes / export_s,
               megabytes / import_s, megabytes, kEntries);
    if (has_tool("zip")) {
      const double zip_s = seconds_of([&] {
        // Running inside the folder gives entry names relative to the pack. The anchor archive
        // lies outside it, so zip does not pack its own output.
        if (std::system(fmt::format("cd '{}' && zip -qr -6 '{}' .", folder.string(), (root / "anchor.zip").string()).c_str()) != 0) {
          std::abort();
        }
      });
      bench.counters["zip_r6_MBps"] = megabytes / zip_s;
      // A ratio of times, so above 1 means slower than the tool: 6 s against 4 s gives 1.5.
      bench.counters["export_time_vs_zip"] = export_s / zip_s;
      fmt::print("zip -r -6 {:.0f} MB/s; export takes {:.2f}x its time\n", megabytes / zip_s, export_s / zip_s);
    }
    if (has_tool("bsdtar")) {
      // bsdtar's -C needs a folder that already exists.
      fs::create_directories(root / "bsdtar");
      const double tar_s = seconds_of([&] {
        if (std::system(fmt::format("bsdtar -xf '{}' -C '{}'", archive.string(), (root / "bsdtar").string()).c_str()) != 0) {
          std::abort();
        }
      });
      bench.counters["bsdtar_xf_MBps"] = megabytes / tar_s;
      bench.counters["import_time_vs_bsdtar"] = import_s / tar_s;
      fmt::print("bsdtar -xf {:.0f} MB/s; import takes {:.2f}x its time\n", megabytes / tar_s, import_s / tar_s);
    }
  }
  // Destroys the AppState before the data folder under `root` is deleted.
  state->reset();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}
BENCHMARK(BM_ArchiveExportAndImport300MB)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
