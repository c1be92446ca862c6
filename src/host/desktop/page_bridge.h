// The desktop side of the command bridge, served on ipc://localhost:
//   POST ipc://localhost/<command, percent-encoded>   a command call: the JSON
//        argument object as body and this run's invoke key in X-Tamber-Token;
//        200 with the result, 400 with the rejection, 401 without the key
//   POST ipc://localhost/-/events/subscribe   starts the page's event queue
//   POST ipc://localhost/-/events             the next events, as a JSON array
//        of {"event","payload"}, held open until there is at least one
// An encoded command name never holds a "/", so "-/events" names no command.
// Only our own pages are answered. Commands go to the command worker; their
// answers come back through the page channels, after the events before them.
#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "app/command.h"
#include "host/desktop/page_channels.h"

namespace tamber::desktop {

inline constexpr const char* kIpcScheme = "ipc";

class PageBridge {
 public:
  /// Hands a call to the command worker; `respond` is called once, on any thread.
  using SubmitCall = std::function<void(CommandCall call, std::function<void(CommandReply)> respond)>;

  PageBridge(std::string invoke_key, SubmitCall submit, PageChannels& channels);

  /// Main thread: answers one request of the ipc scheme.
  void handle(WebKitURISchemeRequest* request);

 private:
  std::string invoke_key_;
  SubmitCall submit_;
  PageChannels& channels_;
};

}  // namespace tamber::desktop
