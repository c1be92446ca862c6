// app_bootstrap over a data root holding 10,000 files: every call reads the
// settings and walks the measured folders afresh, so this is the cost of the
// page's first call (and of every refresh after a settings save).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "app/bootstrap.h"
#include "state/app_state.h"
#include "store/storage.h"

namespace {

namespace fs = std::filesystem;

class DataRoot {
 public:
  explicit DataRoot(int file_count) {
    std::string pattern = (fs::temp_directory_path() / "tamber-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    const tamber::AppPaths paths = tamber::AppPaths::under(root_);
    if (!tamber::create_app_folders(paths)) std::abort();
    // Spread like a used installation: most files in packs, the rest in the
    // snapshots, caches and logs, ten files to a folder.
    const fs::path* folders[] = {&paths.bundled, &paths.imported, &paths.created, &paths.bundled,
                                 &paths.snapshots, &paths.cache,  &paths.thumbnails, &paths.wallpapers};
    for (int i = 0; i < file_count; ++i) {
      const fs::path folder = *folders[i % std::size(folders)] / fmt::format("item-{}", i / 80);
      fs::create_directories(folder);
      std::ofstream(folder / fmt::format("file-{}.bin", i)) << std::string(static_cast<std::size_t>(i % 4096), 'x');
    }
    auto state = tamber::open_app_state(paths);
    if (!state) std::abort();
    state_ = std::move(*state);
  }
  ~DataRoot() {
    state_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  tamber::AppState& state() { return *state_; }

 private:
  fs::path root_;
  std::unique_ptr<tamber::AppState> state_;
};

void BM_AppBootstrap10000Files(benchmark::State& bench) {
  DataRoot root(10000);
  for (auto _ : bench) benchmark::DoNotOptimize(tamber::build_app_bootstrap(root.state()));
}
BENCHMARK(BM_AppBootstrap10000Files)->Unit(benchmark::kMillisecond);

void BM_StorageInfo10000Files(benchmark::State& bench) {
  DataRoot root(10000);
  for (auto _ : bench) benchmark::DoNotOptimize(tamber::compute_storage_info(root.state().paths));
}
BENCHMARK(BM_StorageInfo10000Files)->Unit(benchmark::kMillisecond);

void BM_AppBootstrapEmpty(benchmark::State& bench) {
  DataRoot root(0);
  for (auto _ : bench) benchmark::DoNotOptimize(tamber::build_app_bootstrap(root.state()));
}
BENCHMARK(BM_AppBootstrapEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace
