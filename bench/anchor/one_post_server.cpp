// The anchor of the start-up benchmark: the least a loopback HTTP program does
// before its first answer. It binds a free port, prints "ready <port>",
// answers one POST with "{}" and ends.
#include <cstdio>

#include <httplib.h>

int main() {
  httplib::Server server;
  server.Post(R"(/.*)", [&server](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
    server.stop();
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::printf("ready %d\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
