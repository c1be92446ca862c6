// The headless host's HTTP face, for machines without a display and for
// end-to-end tests in a browser. It listens on 127.0.0.1 only, on one thread
// with an event loop (Boost.Beast): a connection that is idle, slow to send its
// request or holding an event stream costs no thread, requests must arrive
// within short deadlines, and commands go to the command worker. It serves:
//   POST /ipc/<command>   the command bridge (X-Tamber-Token header; 200 with the
//                         result, 400 with the rejection, 401 without the token)
//   GET  /events?token=   Server-Sent Events, one frame per emitted event
//   GET  /asset/<path>?token=  a file inside the app-data root, else 404; sent
//                         in pieces, with single byte ranges (206)
//   GET  /__tamber/bridge.js   the bridge script
//   GET  anything else    the embedded page with its content security policy,
//                         with the bridge script added to HTML pages; stored
//                         Brotli bytes as they are to a browser that takes them
// Every request whose Host header is not the address it serves gets 403.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/command_queue.h"
#include "app/embedded_assets.h"
#include "core/result.h"
#include "host/headless/event_hub.h"

namespace tamber {

struct HeadlessConfig {
  int port = 0;  // 0 picks a free one
  std::string token;
  std::filesystem::path data_root;  // must exist
  std::string content_security_policy;
  AssetTable assets;
  // At most this many connections at once; 0 takes as many as the limit of
  // open files allows, up to 4096.
  std::size_t max_connections = 0;
};

class HeadlessServer {
 public:
  /// Binds the port (raising the process's limit of open files to its hard
  /// limit, so that many connections can be held); fails with Internal when it cannot.
  static Result<std::unique_ptr<HeadlessServer>> bind(HeadlessConfig config, CommandQueue& commands,
                                                      EventHub& events);
  ~HeadlessServer();

  int port() const;
  /// "http://127.0.0.1:<port>/?token=<token, percent-encoded>".
  std::string page_address() const;

  /// Serves on the calling thread until stop(); returns false when serving failed.
  bool run();
  /// Ends every event stream, then the server. Safe from any thread.
  void stop();

  struct Impl;  // the server's state, private to its source files (detail/server_parts.h)

 private:
  explicit HeadlessServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tamber
