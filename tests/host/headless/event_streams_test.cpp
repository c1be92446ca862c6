// Event streams of the headless host over the real command table: pages that
// come and go while installs send their reports. Also built alone under
// ThreadSanitizer (scripts/test), so it keeps to what that build links.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/builtin_seeding.h"
#include "app/command_queue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "host/headless/event_hub.h"
#include "host/headless/headless_server.h"
#include "support/command_fixture.h"
#include "support/loopback_socket.h"

namespace tamber {
namespace {

using namespace std::chrono_literals;

// Reads what arrives until `deadline`, or until the peer hangs up.
void read_until(int client, std::chrono::steady_clock::time_point deadline) {
  char buffer[4096];
  for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd entry{client, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0) return;
    if (ready == 0) continue;
    if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;
  }
}

// The whole reply of one call on its own connection; empty when the host did not answer.
std::string post(int port, std::string_view command, std::string_view body) {
  const int client = testing::connect_to_loopback(port);
  if (client < 0) return {};
  const std::string request = "POST /ipc/" + std::string(command) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\nX-Tamber-Token: token\r\nConnection: close\r\n" +
                              "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + std::string(body);
  std::string reply;
  if (testing::send_all(client, request)) {
    char buffer[4096];
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
      reply.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(client);
  return reply;
}

class EventStreams : public testing::CommandTest {
 protected:
  void SetUp() override {
    seed_builtin_catalog(test_.state(), builtin_catalogue_document());
    auto bound = HeadlessServer::bind(
        HeadlessConfig{0, "token", test_.paths().root, "default-src 'self'", AssetTable({}, "")}, commands_, events_);
    ASSERT_TRUE(bound) << debug_string(bound.error());
    server_ = std::move(*bound);
    commands_.open(&test_.state());
    serving_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    if (server_) server_->stop();
    if (serving_.joinable()) serving_.join();
  }

  EventHub events_;
  HostServices services_{events_, host_, host_, host_};
  CommandQueue commands_{table_, services_};
  std::unique_ptr<HeadlessServer> server_;
  std::thread serving_;
};

// Pages open their stream and hang up after a short, random while, as a page
// reloaded during an install does, while other pages apply and uninstall packs:
// a stream may end with a write of its events still under way. The host must
// live through every one of them and go on answering.
TEST_F(EventStreams, TheHostLivesThroughStreamsHangingUpDuringInstalls) {
  constexpr int kInstallers = 3;
  constexpr int kRounds = 4;
  constexpr int kStreamers = 12;
  constexpr int kMostStreamsEach = 400;
  const char* const kPacks[kInstallers] = {"orbital-night", "neon-terminal", "moss-archive"};
  const int port = server_->port();

  std::atomic<bool> installing{true};
  std::mutex mutex;
  std::vector<std::string> unanswered;
  std::vector<std::thread> streamers;
  for (int streamer = 0; streamer < kStreamers; ++streamer) {
    streamers.emplace_back([&, streamer] {
      std::mt19937 random(static_cast<unsigned>(streamer) + 1);
      std::uniform_int_distribution<int> lifetime_ms(10, 400);
      const std::string open =
          "GET /events?token=token HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
      for (int stream = 0; stream < kMostStreamsEach && installing; ++stream) {
        const int client = testing::connect_to_loopback(port);
        if (client < 0) continue;
        if (testing::send_all(client, open)) {
          read_until(client, std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetime_ms(random)));
        }
        ::close(client);
      }
    });
  }
  std::vector<std::thread> installers;
  for (int installer = 0; installer < kInstallers; ++installer) {
    installers.emplace_back([&, installer] {
      const std::string pack = std::string(R"({"packId":")") + kPacks[installer] + "\"}";
      for (int round = 0; round < kRounds; ++round) {
        for (const char* command : {"install_apply", "install_uninstall"}) {
          // Another page's install may have come between, so either answer will do; only silence is wrong.
          if (post(port, command, pack).starts_with("HTTP/1.1 ")) continue;
          std::lock_guard lock(mutex);
          unanswered.push_back(std::string(command) + " " + kPacks[installer] + " round " + std::to_string(round));
        }
      }
    });
  }
  for (auto& installer : installers) installer.join();
  installing = false;
  for (auto& streamer : streamers) streamer.join();

  EXPECT_EQ(unanswered, std::vector<std::string>{});
  EXPECT_TRUE(post(port, "installed_state", "{}").starts_with("HTTP/1.1 200 OK\r\n"));
}

}  // namespace
}  // namespace tamber
