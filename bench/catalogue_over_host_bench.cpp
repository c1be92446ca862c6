// The catalogue commands over the headless program as a user reaches it:
// `tamber --headless` started over a data folder of 10,000 cloned packs (with
// the 13 built-in ones it seeds, 10,013), each call a POST whose whole answer
// the client reads. Each figure stands beside its anchor, measured in the same
// run, and the ratio:
//   - the "hexagon" search (one word), a search of three categories ordered by
//     rating, a search with broad filters (two categories, a platform,
//     interactive only, newest first) and `catalog_discover`, call for call
//     alternating with SQLite's LIKE over the manifest column of the same
//     database ('%hexagon%', the matching rows' id and manifest read), at the
//     50th and 95th percentile;
//   - the unfiltered search (every pack) beside reading every row's manifest;
//   - 200 "hexagon" searches at once beside a loopback server of cpp-httplib
//     running the LIKE on 8 threads, by wall time; a call counts as answered
//     when its answer arrives within the clients' 300 s wait.
// With TAMBER_BENCH_BEFORE naming another build's folder, that build's program
// (an earlier version) is started too, over a copy of the same data folder, and
// measured call for call beside this one: its figures are printed as before_*,
// with this build's time over its (ratio_before_*) and its own ratio to the
// anchor. The answers' sizes and pack counts are printed too. None is a test.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "catalogue_packs.h"
#include "spawned_program.h"
#include "timing.h"
#include "store/app_paths.h"

namespace {

namespace fs = std::filesystem;
using tamber::bench::Clock;
using tamber::bench::ms_since;
using tamber::bench::percentile;

constexpr int kPacks = 10000;
constexpr int kCalls = 40;
constexpr const char* kHexagon = R"({"query":{"search":"hexagon"}})";
constexpr const char* kThreeCategoriesHighestRated =
    R"({"query":{"categories":["minimal","gaming","developer"],"sort":"highestRated"}})";
constexpr const char* kBroadFilters =
    R"({"query":{"categories":["cozy","retro"],"platforms":["windows"],"interactiveOnly":true,"sort":"newest"}})";
constexpr const char* kEveryPack = R"({"query":{}})";

// One program over its data folder, with a kept-alive connection.
class ServingProgram {
 public:
  ServingProgram(const std::string& program, const fs::path& root)
      : program_(tamber::bench::start_program(program, {"--headless", "--port", "0"},
                                              {"TAMBER_DATA_DIR=" + root.string(), "TAMBER_TOKEN=token"})),
        client_("127.0.0.1", program_.port) {
    client_.set_read_timeout(300, 0);
  }
  ~ServingProgram() { tamber::bench::stop_program(program_); }

  int port() const { return program_.port; }

  /// One command over the kept-alive connection; the whole answer is read.
  std::size_t call(const std::string& command, const std::string& body) {
    const auto answer = client_.Post("/ipc/" + command, {{"X-Tamber-Token", "token"}}, body, "application/json");
    if (!answer || answer->status != 200) std::abort();
    return answer->body.size();
  }

 private:
  tamber::bench::SpawnedProgram program_;
  httplib::Client client_;
};

// The program over 10,000 packs, started once for every benchmark of this file,
// and the earlier build's program over a copy of its folder when one is given.
class CatalogueHost {
 public:
  CatalogueHost() : packs_(tamber::bench::make_catalogue_packs(kPacks)) {
    packs_->state.reset();  // the program opens the database itself
    database_ = tamber::AppPaths::under(packs_->root).db / "lumekits.sqlite3";
    if (const auto program = tamber::bench::launcher_program_before()) {
      // A data folder belongs to one program at a time.
      before_root_ = packs_->root.string() + "-before";
      fs::copy(packs_->root, before_root_, fs::copy_options::recursive);
      before_ = std::make_unique<ServingProgram>(*program, before_root_);
    }
    ours_ = std::make_unique<ServingProgram>(tamber::bench::launcher_program(), packs_->root);
    if (sqlite3_open_v2(database_.c_str(), &anchor_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  }
  ~CatalogueHost() {
    sqlite3_close(anchor_);
    ours_.reset();
    before_.reset();
    std::error_code ignored;
    if (!before_root_.empty()) fs::remove_all(before_root_, ignored);
  }

  ServingProgram& ours() { return *ours_; }
  /// The earlier build's program; none when no earlier build is given.
  ServingProgram* before() { return before_.get(); }
  const fs::path& database() const { return database_; }

  /// The anchor's reading: every row the statement yields, each column's text.
  std::size_t read_rows(const char* sql, const char* like = nullptr) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(anchor_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    if (like) sqlite3_bind_text(statement, 1, like, -1, SQLITE_STATIC);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
      }
    }
    sqlite3_finalize(statement);
    return bytes;
  }

 private:
  std::unique_ptr<tamber::bench::CataloguePacks> packs_;
  fs::path database_;
  fs::path before_root_;
  std::unique_ptr<ServingProgram> before_;
  std::unique_ptr<ServingProgram> ours_;
  sqlite3* anchor_ = nullptr;
};

CatalogueHost& host() {
  static CatalogueHost started;
  return started;
}

std::size_t count_summaries(const std::string& command, const std::string& body) {
  // Every summary holds one "compatible" key, the last of its object.
  httplib::Client client("127.0.0.1", host().ours().port());
  client.set_read_timeout(300, 0);
  const auto answer = client.Post("/ipc/" + command, {{"X-Tamber-Token", "token"}}, body, "application/json");
  if (!answer) std::abort();
  std::size_t count = 0;
  for (std::size_t at = 0; (at = answer->body.find("\"compatible\":", at)) != std::string::npos; ++at) ++count;
  return count;
}

// The command and its anchor alternate (and the earlier build's program, when
// there is one), so all see the same machine load.
void beside_anchor(benchmark::State& state, const std::string& command, const std::string& body, const char* sql,
                   const char* like) {
  CatalogueHost& packs = host();
  ServingProgram* before = packs.before();
  // The first call reads the catalogue into memory.
  packs.ours().call(command, body);
  if (before) before->call(command, body);
  std::vector<double> ours;
  std::vector<double> anchor;
  std::vector<double> earlier;
  std::size_t answer_bytes = 0;
  std::size_t anchor_bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      auto start = Clock::now();
      answer_bytes = packs.ours().call(command, body);
      ours.push_back(ms_since(start));
      start = Clock::now();
      anchor_bytes = packs.read_rows(sql, like);
      anchor.push_back(ms_since(start));
      if (before) {
        start = Clock::now();
        before->call(command, body);
        earlier.push_back(ms_since(start));
      }
    }
  }
  state.counters["packs"] = static_cast<double>(count_summaries(command, body));
  state.counters["answer_mb"] = static_cast<double>(answer_bytes) / 1e6;
  state.counters["anchor_mb"] = static_cast<double>(anchor_bytes) / 1e6;
  state.counters["p50_ms"] = percentile(ours, 0.50);
  state.counters["p95_ms"] = percentile(ours, 0.95);
  state.counters["anchor_p50_ms"] = percentile(anchor, 0.50);
  state.counters["anchor_p95_ms"] = percentile(anchor, 0.95);
  state.counters["ratio_p50"] = percentile(ours, 0.50) / percentile(anchor, 0.50);
  state.counters["ratio_p95"] = percentile(ours, 0.95) / percentile(anchor, 0.95);
  if (before) {
    state.counters["before_p50_ms"] = percentile(earlier, 0.50);
    state.counters["before_p95_ms"] = percentile(earlier, 0.95);
    state.counters["before_ratio_p50"] = percentile(earlier, 0.50) / percentile(anchor, 0.50);
    state.counters["ratio_before_p50"] = percentile(ours, 0.50) / percentile(earlier, 0.50);
    state.counters["ratio_before_p95"] = percentile(ours, 0.95) / percentile(earlier, 0.95);
  }
}

constexpr const char* kLikeManifests = "SELECT id, manifest_json FROM packs WHERE manifest_json LIKE ?1";
constexpr const char* kEveryManifest = "SELECT id, manifest_json FROM packs";

void BM_HostHexagonSearchBesideLike(benchmark::State& state) {
  beside_anchor(state, "catalog_search", kHexagon, kLikeManifests, "%hexagon%");
}
void BM_HostThreeCategoriesHighestRatedBesideLike(benchmark::State& state) {
  beside_anchor(state, "catalog_search", kThreeCategoriesHighestRated, kLikeManifests, "%hexagon%");
}
void BM_HostBroadFilterSearchBesideLike(benchmark::State& state) {
  beside_anchor(state, "catalog_search", kBroadFilters, kLikeManifests, "%hexagon%");
}
void BM_HostDiscoverBesideLike(benchmark::State& state) {
  beside_anchor(state, "catalog_discover", "{}", kLikeManifests, "%hexagon%");
}
void BM_HostEveryPackBesideReadingEveryManifest(benchmark::State& state) {
  beside_anchor(state, "catalog_search", kEveryPack, kEveryManifest, nullptr);
}

BENCHMARK(BM_HostHexagonSearchBesideLike)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostThreeCategoriesHighestRatedBesideLike)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostBroadFilterSearchBesideLike)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostDiscoverBesideLike)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostEveryPackBesideReadingEveryManifest)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The anchor: what a small loopback service would do for a search, on 8
// threads, each with its own connection to the same database file.
class LikeSearchServer {
 public:
  explicit LikeSearchServer(const fs::path& database) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // A queued call waits as long as the clients do, as it does at the host.
    server_.set_read_timeout(300, 0);
    server_.set_write_timeout(300, 0);
    // The library is linked compiled, so it listens with its built-in backlog
    // of 5 whatever this file defines; the socket is kept to listen again with
    // the host's backlog, so the burst waits in the kernel instead of its
    // connections being dropped and retried.
    int listening = -1;
    server_.set_socket_options([&listening](int socket) {
      listening = socket;
      const int yes = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.Post("/search", [database](const httplib::Request& request, httplib::Response& response) {
      thread_local sqlite3* db = nullptr;
      if (db == nullptr) sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "SELECT id, manifest_json FROM packs WHERE manifest_json LIKE ?1 ORDER BY name", -1,
                         &statement, nullptr);
      const std::string pattern = "%" + request.body + "%";
      sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
      std::string answer = "[";
      while (sqlite3_step(statement) == SQLITE_ROW) {
        if (answer.size() > 1) answer += ',';
        answer += reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
      }
      sqlite3_finalize(statement);
      response.set_content(answer + "]", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (listening < 0 || ::listen(listening, 4096) != 0) std::abort();
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LikeSearchServer() {
    server_.stop();
    serving_.join();
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
};

// 200 clients at once, each with a connection of its own and one search.
tamber::bench::Burst hexagon_burst(int port, const char* path, const std::string& body,
                                   const httplib::Headers& headers) {
  return tamber::bench::burst(200, [&] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(300, 0);
    const auto answer = client.Post(path, headers, body, "application/json");
    return answer && answer->status == 200;
  });
}

void BM_HostParallelHexagonSearches(benchmark::State& state) {
  CatalogueHost& packs = host();
  ServingProgram* before = packs.before();
  LikeSearchServer anchor(packs.database());
  const httplib::Headers token{{"X-Tamber-Token", "token"}};
  // Once each first, so no side pays its first-call costs inside the burst.
  packs.ours().call("catalog_search", kHexagon);
  if (before) before->call("catalog_search", kHexagon);
  for (auto _ : state) {
    const auto ours = hexagon_burst(packs.ours().port(), "/ipc/catalog_search", kHexagon, token);
    const auto theirs = hexagon_burst(anchor.port(), "/search", "hexagon", {});
    state.counters["wall_ms"] = ours.wall_ms;
    state.counters["answered"] = ours.answered;
    state.counters["anchor_wall_ms"] = theirs.wall_ms;
    state.counters["anchor_answered"] = theirs.answered;
    state.counters["ratio"] = ours.wall_ms / theirs.wall_ms;
    if (before) {
      const auto earlier = hexagon_burst(before->port(), "/ipc/catalog_search", kHexagon, token);
      state.counters["before_wall_ms"] = earlier.wall_ms;
      state.counters["before_answered"] = earlier.answered;
      state.counters["before_ratio"] = earlier.wall_ms / theirs.wall_ms;
      state.counters["ratio_before"] = ours.wall_ms / earlier.wall_ms;
    }
  }
}
BENCHMARK(BM_HostParallelHexagonSearches)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
