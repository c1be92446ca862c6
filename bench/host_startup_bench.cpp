// Start-up through `tamber --headless` (the command of the README and of
// scripts/run without a display) to its first `app_bootstrap` answer, as a
// page sees it: from starting the process to the answer over HTTP. Warm is a
// data folder that has been set up before; cold is a new one. The anchor, run
// the same way in the same run, is a minimal cpp-httplib program that binds,
// says it is ready and answers one POST.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

}  // namespace
