// Start-up of the headless program to its first `app_bootstrap` answer, as a
// page sees it: from starting the process to the answer over HTTP. Warm is a
// data folder that has been set up before; cold is a new one. The anchor, run
// the same way in the same run, is a minimal cpp-httplib program that binds,
// says it is ready and answers one POST.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <httplib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;

struct Started {
  pid_t pid = -1;
  int port = 0;
};

// Starts `program` with `environment` added and reads its first line for the port.
Started start(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text(environment);
  for (char** entry = environ; *entry != nullptr; ++entry) env_text.emplace_back(*entry);
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  Started started;
  if (posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  // "Tamber headless at http://127.0.0.1:<port>/?token=..." or "ready <port>".
  const auto colon = line.rfind(':', line.find("/?") == std::string::npos ? std::string::npos : line.find("/?"));
  const auto digits = line.find_first_of("0123456789", line.starts_with("ready") ? 5 : colon + 1);
  if (digits == std::string::npos) std::abort();
  started.port = std::stoi(line.substr(digits));
  return started;
}

void stop(const Started& started) {
  ::kill(started.pid, SIGTERM);
  int status = 0;
  ::waitpid(started.pid, &status, 0);
}

double first_answer_ms(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const std::string& path) {
  const auto begin = Clock::now();
  const Started started = start(program, arguments, environment);
  httplib::Client client("127.0.0.1", started.port);
  client.set_read_timeout(60, 0);
  const auto answer = client.Post(path, {{"X-Tamber-Token", "token"}}, "{}", "application/json");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  if (!answer || answer->status != 200) std::abort();
  stop(started);
  return ms;
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

const std::string kHeadless = std::string(TAMBER_BINARY_DIR) + "/tamber-headless";
const std::string kAnchor = std::string(TAMBER_BINARY_DIR) + "/tamber_bench_anchor_server";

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
  first_answer_ms(kHeadless, {"--port", "0"}, environment, "/ipc/app_bootstrap");  // sets the folder up
  for (auto _ : state) {
    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(first_answer_ms(kHeadless, {"--port", "0"}, environment, "/ipc/app_bootstrap"));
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
      ours.push_back(first_answer_ms(kHeadless, {"--port", "0"},
                                     {"TAMBER_DATA_DIR=" + (folder / "data").string(), "TAMBER_TOKEN=token"},
                                     "/ipc/app_bootstrap"));
      fs::remove_all(folder);
    }
    report(state, ours);
  }
}
BENCHMARK(BM_ColdStartToFirstBootstrap)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
