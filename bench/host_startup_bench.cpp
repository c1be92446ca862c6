// Start-up through `tamber --headless` (the command of the README and of
// scripts/run without a display) to its first `app_bootstrap` answer, as a
// page sees it: from starting the process to the answer over HTTP. Warm is a
// data folder that has been set up before; cold is a new one. The anchor, run
// the same way in the same run, is a minimal cpp-httplib program that binds,
// says it is ready and answers one POST. A start's time must not grow with
// the data folder: a folder holding 100,000 files of imported packs is started
// beside one that holds none, alternately, and the fresh folder is its anchor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <httplib.h>

#include "spawned_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tamber::bench::start_program;
using tamber::bench::stop_program;

constexpr int kRuns = 15;

double first_answer_ms(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const std::string& path) {
  const auto begin = Clock::now();
  const auto started = start_program(program, arguments, environment);
  httplib::Client client("127.0.0.1", started.port);
  client.set_read_timeout(60, 0);
  const auto answer = client.Post(path, {{"X-Tamber-Token", "token"}}, "{}", "application/json");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  if (!answer || answer->status != 200) std::abort();
  stop_program(started);
  return ms;
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

const std::string kTamber = tamber::bench::launcher_program();
const std::string kAnchor = tamber::bench::anchor_server_program();

fs::path fresh_folder() {
  std::string pattern = (fs::temp_directory_path() / "tamber-start-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void report(benchmark::State& state, const std::vector<double>& ours) {
  std::vector<double> anchor;
  for (int run = 0; run < kRuns; ++run) anchor.push_back(first_answer_ms(kAnchor, {}, {}, "/"));
  state.counters["median_ms"] = median(ours);
  state.counters["anchor_median_ms"] = median(anchor);
  state.counters["ratio"] = median(ours) / median(anchor);
}

void BM_WarmStartToFirstBootstrap(benchmark::State& state) {
  const fs::path folder = fresh_folder();
  const std::vector<std::string> environment{"TAMBER_DATA_DIR=" + (folder / "data").string(), "TAMBER_TOKEN=token"};
  first_answer_ms(kTamber, {"--headless", "--port", "0"}, environment, "/ipc/app_bootstrap");  // sets the folder up
  for (auto _ : state) {
    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(first_answer_ms(kTamber, {"--headless", "--port", "0"}, environment, "/ipc/app_bootstrap"));
    }
    report(state, ours);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_WarmStartToFirstBootstrap)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstBootstrap(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run) {
      const fs::path folder = fresh_folder();
      ours.push_back(first_answer_ms(kTamber, {"--headless", "--port", "0"},
                                     {"TAMBER_DATA_DIR=" + (folder / "data").string(), "TAMBER_TOKEN=token"},
                                     "/ipc/app_bootstrap"));
      fs::remove_all(folder);
    }
    report(state, ours);
  }
}
BENCHMARK(BM_ColdStartToFirstBootstrap)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Imported packs as a large library leaves them: 2,000 folders of 50 small files.
constexpr int kLibraryPacks = 2000;
constexpr int kFilesPerPack = 50;

void fill_library(const fs::path& data) {
  for (int pack = 0; pack < kLibraryPacks; ++pack) {
    const fs::path folder = data / "packs/imported" / ("library-pack-" + std::to_string(pack));
    fs::create_directories(folder / "assets");
    for (int file = 0; file < kFilesPerPack; ++file) {
      std::ofstream(folder / "assets" / ("image-" + std::to_string(file) + ".png")) << "not an image " << file;
    }
  }
}

// The first answer is to `command`: `settings_get` reads no folder and shows
// the start alone; `app_bootstrap`, the page's first call, also sums the
// folders' sizes for its storage figures, which grows with the files by design.
void warm_start_beside_a_full_folder(benchmark::State& state, const std::string& command) {
  const fs::path folder = fresh_folder();
  const auto environment_of = [&](const char* name) {
    return std::vector<std::string>{"TAMBER_DATA_DIR=" + (folder / name).string(), "TAMBER_TOKEN=token"};
  };
  const std::vector<std::string> arguments{"--headless", "--port", "0"};
  const std::string path = "/ipc/" + command;
  for (const char* name : {"fresh", "full"}) {
    first_answer_ms(kTamber, arguments, environment_of(name), path);  // sets the folder up
  }
  fill_library(folder / "full");
  for (auto _ : state) {
    std::vector<double> fresh;
    std::vector<double> full;
    for (int run = 0; run < kRuns; ++run) {
      fresh.push_back(first_answer_ms(kTamber, arguments, environment_of("fresh"), path));
      full.push_back(first_answer_ms(kTamber, arguments, environment_of("full"), path));
    }
    state.counters["full_median_ms"] = median(full);
    state.counters["fresh_median_ms"] = median(fresh);
    state.counters["ratio"] = median(full) / median(fresh);
  }
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(warm_start_beside_a_full_folder, SettingsGetBeside100000Files, std::string("settings_get"))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warm_start_beside_a_full_folder, AppBootstrapBeside100000Files, std::string("app_bootstrap"))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
