// The desktop side of the command bridge, served on ipc://localhost:
//   POST ipc://localhost/<command, percent-encoded>   a command call: the JSON
//        argument object as body and this run's invoke key in X-Tamber-Token;
//        200 with the result, 400 with the rejection, 401 without the key
//   POST ipc://localhost/-/events/subscribe   starts the page's event queue
//   POST ipc://localhost/-/events             the queued events as a JSON array
//        of {"event","payload"}, held open until there is at least one
// An encoded command name never holds a "/", so "-/events" names no command.
// Events reach every page that has subscribed since it last loaded, through
// this channel and never through script evaluation in the page.
//
// Command calls go to the command worker; its answer comes back to the main
// loop, where WebKit wants the request finished.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "app/command.h"
#include "host/desktop/gobject_ptr.h"
#include "host/host.h"

namespace tamber::desktop {

inline constexpr const char* kIpcScheme = "ipc";

class PageBridge final : public EventSink {
 public:
  /// Hands a call to the command worker; `respond` is called once, on any thread.
  using SubmitCall = std::function<void(CommandCall call, std::function<void(CommandReply)> respond)>;

  PageBridge(std::string invoke_key, SubmitCall submit);
  ~PageBridge() override;
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  /// Main thread: `view` shows one of our pages in the window labelled `label`.
  void attach(WebKitWebView* view, std::string label);

  /// Main thread: answers one request of the ipc scheme.
  void handle(WebKitURISchemeRequest* request);

  /// Any thread.
  void emit(std::string_view event, std::string_view payload_json) override;

 private:
  struct Page {
    std::string label;
    bool subscribed = false;
    std::deque<std::string> queued;  // one {"event","payload"} object each
    GObjectPtr<WebKitURISchemeRequest> waiting;
  };
  // Shared with callbacks posted to the main loop, which may outlive nothing
  // but must never touch a bridge that is gone.
  struct Pages {
    std::map<WebKitWebView*, Page> by_view;
  };

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self);
  static void on_destroy(WebKitWebView* view, gpointer self);
  void handle_events(WebKitURISchemeRequest* request, Page& page, bool subscribe);
  static void deliver(Pages& pages, const std::string& message);
  static void answer_waiting(Page& page);

  std::string invoke_key_;
  SubmitCall submit_;
  std::shared_ptr<Pages> pages_;
};

}  // namespace tamber::desktop
