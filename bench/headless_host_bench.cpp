// The headless host under load, each figure beside its anchor measured in the
// same run:
//   - command calls while 1,000 idle connections and 64 event streams are
//     held, and while 16 clients trickle one byte every 2 s (anchor: the same
//     calls to the quiet host);
//   - the host's memory while four clients read a 1 GiB file (anchor: the
//     file's size, which reading it whole per request would cost four times);
//   - the headless program's resident memory at rest after bursts of searches
//     and whole-catalogue answers at 10,000 packs (anchor: the database file's
//     size; the goal is at most twice that plus 60 MiB).
// Each runs once, on loopback, and stops by itself; none is a test.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

#include "app/command_table.h"
#include "catalogue_packs.h"
#include "host/headless/headless_server.h"
#include "host/headless/headless_services.h"
#include "host/percent_encoding.h"
#include "host/recording_shell_opener.h"
#include "host/scripted_dialogs.h"
#include "spawned_program.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;
using tamber::bench::Clock;
using tamber::bench::ms_since;
using tamber::bench::percentile;

// Resident memory of this process, which holds the in-process host and the benchmark's own clients
// alike. The kernel gives the figure in kB, so 204800 becomes 200 MiB; 0 means no such line was
// found.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Opens a blocking loopback connection that the caller must close. Success means the kernel
// completed the handshake, not that the server has begun to handle the connection.
int connect_to(int port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  return client;
}

// MSG_NOSIGNAL turns a write to a connection the host has closed into an error return, where
// SIGPIPE would end the whole benchmark.
void send_text(int socket, const std::string& text) { ::send(socket, text.data(), text.size(), MSG_NOSIGNAL); }

// The headless host on a free port, serving on its own thread.
class RunningHost {
 public:
  // Port 0 lets the system pick a free port, which port() then reports. The serving thread starts
  // last, once the server is bound and the commands have their state. The host only borrows that
  // state, so the caller must keep it alive longer than this object.
  RunningHost(const fs::path& root, tamber::AppState* state) {
    auto bound = tamber::HeadlessServer::bind(
        tamber::HeadlessConfig{0, "token", root, "default-src 'self'", tamber::AssetTable({}, "")}, commands_, events_);
    if (!bound) std::abort();
    server_ = std::move(*bound);
    commands_.open(state);
    serving_ = std::thread([this] { server_->run(); });
  }
  ~RunningHost() {
    // run() occupies the serving thread, so it has to be told to stop before the join can finish;
    // destroying a thread that is still joinable would terminate the process.
    server_->stop();
    serving_.join();
  }
  int port() const { return server_->port(); }
  // Leaves the header block open: the caller appends either more headers or the blank line that
  // ends the request.
  std::string head(std::string_view target) const {
    return fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n", target, port());
  }

  // Call times of `count` commands, one after another, in milliseconds.
  std::vector<double> time_calls(int count, const std::string& command, const std::string& body) const {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
      // A new client for each call makes every sample include connecting, so a host slow to take
      // new connections shows up in the times.
      httplib::Client client("127.0.0.1", port());
      client.set_read_timeout(60, 0);
      const auto start = Clock::now();
      const auto answer = client.Post("/ipc/" + command, {{"X-Tamber-Token", "token"}}, body, "application/json");
      if (!answer) std::abort();
      samples.push_back(ms_since(start));
    }
    return samples;
  }

 private:
  // Declaration order matters: the command queue is built from the services and the table above
  // it, and the server is bound to the queue and the events. Destruction runs the other way, so
  // users go before what they use.
  tamber::EventHub events_;
  tamber::ScriptedDialogService dialogs_{std::nullopt};
  tamber::RecordingShellOpener shell_;
  tamber::VirtualWindows windows_;
  tamber::CommandTable table_ = tamber::build_command_table();
  tamber::CommandQueue commands_{table_, tamber::HostServices{events_, dialogs_, shell_, windows_}};
  std::unique_ptr<tamber::HeadlessServer> server_;
  std::thread serving_;
};

// A temporary folder without a database or app folders, removed with the object. Declare it before
// a host that serves from it, so that the host is gone when the folder is deleted.
struct EmptyRoot {
  fs::path path;
  EmptyRoot() {
    std::string pattern = (fs::temp_directory_path() / "tamber-host-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~EmptyRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

void report_against_quiet(benchmark::State& state, const std::vector<double>& loaded,
                          const std::vector<double>& quiet) {
  state.counters["p95_ms"] = percentile(loaded, 0.95);
  state.counters["p50_ms"] = percentile(loaded, 0.5);
  state.counters["anchor_quiet_p95_ms"] = percentile(quiet, 0.95);
  // The floor of 0.001 ms keeps the division finite. A loaded p95 of 3 ms against a quiet 2 ms
  // gives 1.5.
  state.counters["ratio_p95"] = percentile(loaded, 0.95) / std::max(percentile(quiet, 0.95), 1e-3);
}

constexpr int kCalls = 200;
constexpr const char* kCommand = "settings_get";

// The quiet calls are timed first, on the same host, so the held connections are the only intended
// difference. Both ends of a connection belong to this process, so its open-file limit must leave
// room for up to about 2,128 descriptors; connect_to aborts when it gets no socket.
void BM_HostCallsWithIdleConnectionsAndStreams(benchmark::State& state) {
  auto packs = tamber::bench::make_catalogue_packs(0);
  RunningHost host(packs->root, packs->state.get());
  for (auto _ : state) {
    const auto quiet = host.time_calls(kCalls, kCommand, "{}");
    std::vector<int> held;
    for (int i = 0; i < 1000; ++i) held.push_back(connect_to(host.port()));
    for (int i = 0; i < 64; ++i) {
      held.push_back(connect_to(host.port()));
      // The added line break completes the request. Nothing reads these sockets afterwards, so
      // whatever the host sends stays in the socket buffers.
      send_text(held.back(), host.head("/events?token=token") + "\r\n");
    }
    const auto loaded = host.time_calls(kCalls, kCommand, "{}");
    for (const int socket : held) ::close(socket);
    report_against_quiet(state, loaded, quiet);
  }
}
// One iteration suffices because the body gathers its own samples; the counters are assigned, so
// another pass would overwrite the first.
BENCHMARK(BM_HostCallsWithIdleConnectionsAndStreams)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HostCallsWithTricklingClients(benchmark::State& state) {
  auto packs = tamber::bench::make_catalogue_packs(0);
  RunningHost host(packs->root, packs->state.get());
  for (auto _ : state) {
    const auto quiet = host.time_calls(kCalls, kCommand, "{}");
    std::vector<int> trickling;
    for (int i = 0; i < 16; ++i) trickling.push_back(connect_to(host.port()));
    std::atomic<bool> done = false;
    std::thread trickle([&] {
      // Only a request line, with no blank line after it, so the host never receives a complete
      // request from these clients.
      const std::string request = "POST /ipc/app_bootstrap HTTP/1.1\r\n";
      for (std::size_t sent = 0; !done && sent < request.size(); ++sent) {
        for (const int socket : trickling) ::send(socket, &request[sent], 1, MSG_NOSIGNAL);
        // Forty waits of 50 ms make the 2 s between bytes, and checking the flag at each one lets
        // the thread end soon after the calls are done.
        for (int wait = 0; wait < 40 && !done; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    // Gives the thread time to send the first byte before any call is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Spread over several seconds, so the calls meet the trickle at every stage.
    std::vector<double> loaded;
    // Twenty rounds of 200 / 20 = 10 calls give as many samples as the quiet run. The pauses alone
    // stretch them over 6 s.
    for (int round = 0; round < 20; ++round) {
      const auto some = host.time_calls(kCalls / 20, kCommand, "{}");
      loaded.insert(loaded.end(), some.begin(), some.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The thread must have ended before the sockets close, or it could write to a descriptor
    // number already reused for another connection.
    done = true;
    trickle.join();
    for (const int socket : trickling) ::close(socket);
    report_against_quiet(state, loaded, quiet);
  }
}
BENCHMARK(BM_HostCallsWithTricklingClients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HostMemoryWhileFourClientsReadOneGiB(benchmark::State& state) {
  EmptyRoot root;
  constexpr std::uint64_t kSize = std::uint64_t{1} << 30;
  const fs::path file = root.path / "wallpapers/big.mp4";
  fs::create_directories(file.parent_path());
  // Sparse: the page cache serves it without a disk.
  std::ofstream(file).close();
  // resize_file needs an existing file, hence the empty one created and closed just before.
  fs::resize_file(file, kSize);
  auto packs = tamber::bench::make_catalogue_packs(0);
  // The host serves files from the folder with the big file, while its commands use the separate
  // catalogue's state.
  RunningHost host(root.path, packs->state.get());
  for (auto _ : state) {
    // Taken with the host already running, so its start-up memory is not counted as growth.
    const double resting = resident_mib();
    std::atomic<double> peak = resting;
    std::atomic<int> reading = 4;
    // Each reader adds to its own slot, and the totals are read after the joins, so the slots need
    // no lock.
    std::vector<std::uint64_t> received(4, 0);
    std::vector<std::thread> readers;
    const auto start = Clock::now();
    for (int r = 0; r < 4; ++r) {
      readers.emplace_back([&, r] {
        const int socket = connect_to(host.port());
        send_text(socket, host.head("/asset/" + tamber::percent_encode_component(file.string()) + "?token=token") +
                              "Connection: close\r\n\r\n");
        std::vector<char> buffer(64 * 1024);
        std::string head;
        bool in_head = true;
        for (ssize_t got; (got = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0;) {
          std::size_t offset = 0;
          if (in_head) {
            // The header can arrive in pieces, so it is collected until its blank line. Body bytes
            // in the same read count too: 1000 bytes with the blank line starting at 196 leave
            // 1000 - 196 - 4 = 800.
            head.append(buffer.data(), static_cast<std::size_t>(got));
            const auto end = head.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            in_head = false;
            received[r] += head.size() - end - 4;
            continue;
          }
          received[r] += static_cast<std::size_t>(got) - offset;
        }
        ::close(socket);
        --reading;
      });
    }
    // This thread samples while the readers work; a peak shorter than the 20 ms between samples
    // can go unseen.
    while (reading > 0) {
      peak = std::max(peak.load(), resident_mib());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& reader : readers) reader.join();
    const double seconds = ms_since(start) / 1000.0;
    bool complete = true;
    // An exact byte count also exposes a refused request, whose short answer would otherwise pass
    // for low memory use.
    for (const auto bytes : received) complete = complete && bytes == kSize;
    if (!complete) state.SkipWithError("a reader did not get every byte");
    state.counters["growth_mib"] = peak - resting;
    state.counters["anchor_file_mib"] = static_cast<double>(kSize) / (1 << 20);
    // Growth as a share of one file: 102.4 MiB gives 0.1, and four whole copies would give 4.
    state.counters["ratio"] = (peak - resting) / (static_cast<double>(kSize) / (1 << 20));
    state.counters["gib_per_s"] = 4.0 / seconds;
  }
}
BENCHMARK(BM_HostMemoryWhileFourClientsReadOneGiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The program itself, as a user runs it, so its own start-up settings count.
void BM_HeadlessMemoryAtRestAfterSearchesAt10kPacks(benchmark::State& state) {
  auto packs = tamber::bench::make_catalogue_packs(10000);
  packs->state.reset();  // the program opens the database itself
  const fs::path database = tamber::AppPaths::under(packs->root).db / "lumekits.sqlite3";
  const auto host = tamber::bench::start_program(tamber::bench::headless_program(), {"--port", "0"},
                                                 {"TAMBER_DATA_DIR=" + packs->root.string(), "TAMBER_TOKEN=token"});
  const auto search = [&](const std::string& body) {
    httplib::Client client("127.0.0.1", host.port);
    client.set_read_timeout(300, 0);
    const auto answer = client.Post("/ipc/catalog_search", {{"X-Tamber-Token", "token"}}, body, "application/json");
    // No answer and any status but 200 both count as a failed search.
    return answer && answer->status == 200;
  };
  // Started: the catalogue read once by a first search.
  if (!search(R"({"query":{"search":"aurora"}})")) std::abort();
  // Lets the work of the first search settle before the starting figure is read. That figure comes
  // from the program's own process, so this benchmark's memory stays out of it.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double started_mib = tamber::bench::resident_mib_of(host.pid);
  for (auto _ : state) {
    std::atomic<double> peak = started_mib;
    std::atomic<bool> sampling = true;
    // Samples beside the bursts, since this thread is busy issuing them.
    std::thread sampler([&] {
      while (sampling) {
        peak = std::max(peak.load(), tamber::bench::resident_mib_of(host.pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    int answered = 0;
    int asked = 0;
    for (int round = 0; round < 3; ++round) {
      answered += tamber::bench::burst(200, [&] { return search(R"({"query":{"search":"aurora"}})"); }).answered;
      // Every pack, unfiltered: the largest answer the page can ask for.
      answered += tamber::bench::burst(16, [&] { return search(R"({"query":{}})"); }).answered;
      // The 200 and 16 searches of one round; keep it in step with the bursts, or the final check
      // fails. Three rounds ask 648.
      asked += 216;
    }
    sampling = false;
    sampler.join();
    // At rest: no call for a while.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double rest_mib = tamber::bench::resident_mib_of(host.pid);
    // The database as it stands, with its write-ahead log if one is open.
    std::error_code no_log;
    // With an error code, a missing log is reported without throwing, but the returned size is
    // then the largest possible value, so it must be left out of the sum.
    const auto log_bytes = fs::file_size(database.string() + "-wal", no_log);
    const double database_mib = static_cast<double>(fs::file_size(database) + (no_log ? 0 : log_bytes)) / (1 << 20);
    // A 20 MiB database gives a goal of 100 MiB; resting at 80 MiB is then a ratio of 0.8, and
    // anything above 1 misses the goal.
    const double goal_mib = 2 * database_mib + 60;
    if (answered != asked) state.SkipWithError("a search was not answered");
    state.counters["answered"] = answered;
    state.counters["started_mib"] = started_mib;
    state.counters["peak_mib"] = peak.load();
    state.counters["rest_mib"] = rest_mib;
    state.counters["anchor_db_mib"] = database_mib;
    state.counters["goal_mib"] = goal_mib;
    state.counters["ratio_to_goal"] = rest_mib / goal_mib;
  }
  // The program must stop before packs goes out of scope, because that deletes the data folder it
  // runs on.
  tamber::bench::stop_program(host);
}
BENCHMARK(BM_HeadlessMemoryAtRestAfterSearchesAt10kPacks)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
