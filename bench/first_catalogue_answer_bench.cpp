// The first catalogue answer after a start, over the running program as the
// page meets it: `tamber --headless` started over a data folder that has been
// set up before, holding the 13 built-in packs alone, with 1,000 and with
// 10,000 more; the page's first call (`app_bootstrap`) answered, then the first
// `catalog_discover`, `catalog_search` (every pack: the answer holds each
// summary, 12 MB for 10,013 packs) or `catalog_pack`, timed from its request to
// the end of its answer, then the same call again (the next answer). Each
// figure stands beside its anchor from the same run, the first answer with the
// 13 built-in packs, with the ratio and the target: the anchor times 1.5 or the
// anchor plus 80 ms, whichever is more, beyond what the answer itself costs for
// that catalogue (the next answer's time). The starts of the three folders
// alternate, so all see the same load; each figure is the median of the runs.
// Also printed: the time from starting the program to the first catalogue
// answer, beside the same with the 13 built-in packs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "catalogue_packs.h"
#include "spawned_program.h"
#include "timing.h"

namespace {

using tamber::bench::Clock;
using tamber::bench::ms_since;
using tamber::bench::percentile;

constexpr int kRuns = 7;
constexpr int kSizes[] = {0, 1000, 10000};  // packs beside the 13 built-in ones

struct FirstAndNext {
  double start_to_first_ms = 0;
  double first_ms = 0;
  double next_ms = 0;
};

// One start: the program over the folder, its bootstrap, the command twice.
FirstAndNext start_and_ask(const std::filesystem::path& root, const std::string& command, const std::string& body) {
  const auto spawned = Clock::now();
  const auto program =
      tamber::bench::start_program(tamber::bench::launcher_program(), {"--headless", "--port", "0"},
                                   {"TAMBER_DATA_DIR=" + root.string(), "TAMBER_TOKEN=token"});
  httplib::Client client("127.0.0.1", program.port);
  client.set_read_timeout(300, 0);
  const httplib::Headers token{{"X-Tamber-Token", "token"}};
  const auto ask = [&](const std::string& name, const std::string& arguments) {
    const auto answer = client.Post("/ipc/" + name, token, arguments, "application/json");
    if (!answer || answer->status != 200) std::abort();
  };
  FirstAndNext timing;
  ask("app_bootstrap", "{}");
  auto started = Clock::now();
  ask(command, body);
  timing.first_ms = ms_since(started);
  timing.start_to_first_ms = ms_since(spawned);
  started = Clock::now();
  ask(command, body);
  timing.next_ms = ms_since(started);
  tamber::bench::stop_program(program);
  return timing;
}

// The three folders, made and set up once (the first start lays out the
// built-in packs' files).
std::map<int, std::unique_ptr<tamber::bench::CataloguePacks>>& folders() {
  static std::map<int, std::unique_ptr<tamber::bench::CataloguePacks>> made = [] {
    std::map<int, std::unique_ptr<tamber::bench::CataloguePacks>> packs;
    for (const int size : kSizes) {
      packs[size] = tamber::bench::make_catalogue_packs(size);
      packs[size]->state.reset();  // the program opens the database itself
      start_and_ask(packs[size]->root, "catalog_discover", "{}");
    }
    return packs;
  }();
  return made;
}

void first_answer_after_a_start(benchmark::State& state, const std::string& command, const std::string& body) {
  auto& packs = folders();
  std::map<int, std::vector<FirstAndNext>> runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      for (const int size : kSizes) runs[size].push_back(start_and_ask(packs[size]->root, command, body));
    }
  }
  const auto median_of = [&](int size, double FirstAndNext::*figure) {
    std::vector<double> samples;
    for (const FirstAndNext& timing : runs[size]) samples.push_back(timing.*figure);
    return percentile(samples, 0.5);
  };
  const double anchor = median_of(0, &FirstAndNext::first_ms);
  const double anchor_start = median_of(0, &FirstAndNext::start_to_first_ms);
  state.counters["first13_ms"] = anchor;
  state.counters["next13_ms"] = median_of(0, &FirstAndNext::next_ms);
  state.counters["start_to_first13_ms"] = anchor_start;
  for (const int size : {1000, 10000}) {
    const std::string name = std::to_string(size + 13);
    const double first = median_of(size, &FirstAndNext::first_ms);
    const double next = median_of(size, &FirstAndNext::next_ms);
    const double target = std::max(anchor * 1.5, anchor + 80) + next;
    state.counters["first" + name + "_ms"] = first;
    state.counters["next" + name + "_ms"] = next;
    state.counters["ratio" + name] = first / anchor;
    state.counters["target" + name + "_ms"] = target;
    state.counters["within" + name] = first <= target ? 1 : 0;
    const double start = median_of(size, &FirstAndNext::start_to_first_ms);
    state.counters["start_to_first" + name + "_ms"] = start;
    state.counters["start_ratio" + name] = start / anchor_start;
  }
}

BENCHMARK_CAPTURE(first_answer_after_a_start, Discover, std::string("catalog_discover"), std::string("{}"))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_answer_after_a_start, SearchEveryPack, std::string("catalog_search"),
                  std::string(R"({"query":{}})"))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_answer_after_a_start, PackDetail, std::string("catalog_pack"),
                  std::string(R"({"packId":"neon-terminal"})"))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
