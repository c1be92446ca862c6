// Our open pages and what flows back to them: events and command answers.
//
// Every emitted event goes to each page that has subscribed since it last
// loaded. A page collects its events with one long poll at a time, and asking
// for the next batch says it has handed the last one to its listeners. A
// command's answer is held until every page has handed on the events emitted
// before it, so a page sees a command's events before its answer (an install
// dialog stops listening once the answer is in); a page that stops collecting
// holds answers back for two seconds at most.
//
// Everything but `emit` and the answerer runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "host/desktop/scheme_response.h"
#include "services/host_services.h"

namespace tamber::desktop {

class PageChannels final : public EventSink {
 public:
  /// Finishes a request once the events before it have been handed on; takes
  /// over the caller's reference to the request. Any thread.
  using Answerer = std::function<void(WebKitURISchemeRequest* request, SchemeResponse response)>;

  PageChannels();
  ~PageChannels() override;
  PageChannels(const PageChannels&) = delete;
  PageChannels& operator=(const PageChannels&) = delete;

  /// `view` shows one of our pages in the window labelled `label`.
  void attach(WebKitWebView* view, std::string label);
  /// The label of the window `view` belongs to; null for a view that is not ours.
  const std::string* label_of(WebKitWebView* view) const;

  /// Starts the page's event queue afresh and answers "[]" at once.
  void subscribe(WebKitWebView* view, WebKitURISchemeRequest* request);
  /// Answers with the page's queued events as a JSON array, as soon as there are any.
  void collect(WebKitWebView* view, WebKitURISchemeRequest* request);

  /// Safe to call from any thread, also after the channels are gone (it then answers at once).
  Answerer answerer() const;

  void emit(std::string_view event, std::string_view payload_json) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tamber::desktop
