#include "host/headless/headless_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

TEST(HeadlessServer, AddsTheBridgeScriptBeforeThePageScripts) {
  EXPECT_EQ(with_bridge_script("<html><head><script type=\"module\" src=\"/assets/a.js\"></script></head></html>"),
            "<html><head><script type=\"module\" src=\"/assets/a.js\"></script><script "
            "src=\"/__tamber/bridge.js\"></script></head></html>");
  EXPECT_EQ(with_bridge_script("<p>x</p>"), "<script src=\"/__tamber/bridge.js\"></script><p>x</p>");
}

// A server on a free port over an empty data root, with no commands and no page.
class HeadlessServerBound : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bound = HeadlessServer::bind(HeadlessConfig{0, "token", root_, "default-src 'self'", AssetTable({}, "")},
                                      commands_, events_);
    ASSERT_TRUE(bound) << bound.error().message;
    server_ = std::move(*bound);
  }
  void TearDown() override { server_.reset(); }

  testing::TempDir dir_;
  const std::filesystem::path root_ = dir_.path();
  FakeHost host_;
  EventHub events_;
  const CommandTable table_;
  CommandQueue commands_{table_, host_.services()};
  std::unique_ptr<HeadlessServer> server_;
};

TEST_F(HeadlessServerBound, KeepsItsPortToItself) {

  // Another socket asking to share the port must be refused, or the kernel
  // would hand it some of the page's connections.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(other);
}


int connect_to(int port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return client;
}

bool send_all(int client, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

TEST_F(HeadlessServerBound, CutsOffARequestWhoseHeadersNeverEnd) {
  std::thread serving([this] { server_->run(); });
  const int port = server_->port();
  const std::string head = "GET /__tamber/bridge.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";

  // Header lines each within the library's line limit, but without end: the
  // host must hang up long before they fill its memory.
  const int flooding = connect_to(port);
  bool cut_off = !send_all(flooding, head);
  const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
  std::string block;
  for (int i = 0; i < 256; ++i) block += line;
  for (int sent = 0; !cut_off && sent < 128; ++sent) cut_off = !send_all(flooding, block);  // up to 32 MiB
  EXPECT_TRUE(cut_off);
  ::close(flooding);

  // An ordinary request is still served, and its connection then closed.
  const int ordinary = connect_to(port);
  ASSERT_TRUE(send_all(ordinary, head + "\r\n"));
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(ordinary, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
  ::close(ordinary);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 200);

  server_->stop();
  serving.join();
}

}  // namespace
}  // namespace tamber
