#include "host/headless/headless_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace tamber {
namespace {

TEST(HeadlessServer, AddsTheBridgeScriptBeforeThePageScripts) {
  EXPECT_EQ(with_bridge_script("<html><head><script type=\"module\" src=\"/assets/a.js\"></script></head></html>"),
            "<html><head><script type=\"module\" src=\"/assets/a.js\"></script><script "
            "src=\"/__tamber/bridge.js\"></script></head></html>");
  EXPECT_EQ(with_bridge_script("<p>x</p>"), "<script src=\"/__tamber/bridge.js\"></script><p>x</p>");
}

TEST(HeadlessServer, KeepsItsPortToItself) {
  const auto root = std::filesystem::temp_directory_path() / ("tamber-headless-port-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  FakeHost host;
  EventHub events;
  const CommandTable table;
  CommandQueue commands(table, host.services());
  auto server = HeadlessServer::bind(HeadlessConfig{0, "token", root, "default-src 'self'", AssetTable({}, "")},
                                     commands, events);
  ASSERT_TRUE(server) << server.error().message;

  // Another socket asking to share the port must be refused, or the kernel
  // would hand it some of the page's connections.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>((*server)->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(other);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tamber
