/*
 * Numbers emitted events, queues them for each subscribed page, and keeps command answers back
 * until the events before them have been handed on. `emit` and the answerer post to the main loop,
 * where `deliver` fills the queues and `hold_answer` stamps an answer with the latest event
 * number. A page's poll takes its whole queue as one batch, and its next poll confirms that batch.
 * Whatever can lower what a page owes (a poll, a new subscription, a load, a destroyed view) is
 * followed by `release_answers`.
 */
#include "host/desktop/page_channels.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "host/desktop/gobject_ptr.h"
#include "host/desktop/main_thread.h"
#include "host/desktop/web_views.h"
#include "json/writer.h"

namespace tamber::desktop {
namespace {

// A page that subscribed but stopped collecting (a hung script) must not let
// its queue grow without end; it loses the oldest events first.
constexpr std::size_t kMaxQueuedEvents = 4096;
constexpr guint kEventFlushTimeoutMs = 2000;

// The payload is spliced in as it stands, so it must already be valid JSON: event `progress` with
// payload `{"done":1}` becomes `{"event":"progress","payload":{"done":1}}`.
std::string event_message(std::string_view event, std::string_view payload_json) {
  std::string message;
  JsonWriter writer(message);
  writer.begin_object();
  writer.member("event", event);
  writer.key("payload");
  message += payload_json;
  writer.end_object();
  return message;
}

SchemeResponse batch_response(std::string json) {
  return SchemeResponse{200, "application/json", std::move(json), {}}
      .with_header("Access-Control-Allow-Origin", std::string(kPageOrigin))
      .with_header("Cache-Control", "no-store");
}

struct Page {
  std::string label;
  bool subscribed = false;
  std::deque<std::pair<std::uint64_t, std::string>> queued;  // by event number
  std::optional<std::uint64_t> unconfirmed_from;  // first event of the batch the page has not yet handed on
  GObjectPtr<WebKitURISchemeRequest> waiting;

  /// The page still has to hand on an event numbered `through` or lower.
  bool holds_back(std::uint64_t through) const {
    // Numbers in a queue only rise, so its front is the lowest one left. With events 5 and 6 sent
    // and 7 queued, `unconfirmed_from` is 5: an answer with `through` 6 is held by the batch, one
    // with `through` 4 is not.
    return (!queued.empty() && queued.front().first <= through) ||
           (unconfirmed_from && *unconfirmed_from <= through);
  }
};

struct HeldAnswer {
  std::uint64_t id;
  GObjectPtr<WebKitURISchemeRequest> request;
  SchemeResponse response;
  std::uint64_t through;  // the last event emitted before the answer
  guint timer;
};

}  // namespace

struct PageChannels::State {
  std::map<WebKitWebView*, Page> pages;
  // Number of the latest event, counted even when no page is subscribed; the first event is 1, so
  // an answer stamped 0 waits for nothing.
  std::uint64_t events = 0;
  std::uint64_t answers = 0;
  std::vector<HeldAnswer> held;

  /// Sends the queued events to a waiting poll.
  void send_batch(Page& page) {
    if (!page.waiting || page.queued.empty()) return;
    std::string batch = "[";
    for (const auto& [number, message] : page.queued) {
      if (batch.size() > 1) batch += ',';
      batch += message;
    }
    batch += ']';
    // The first number is enough to stand for the batch, and it must be read before the queue is
    // cleared.
    page.unconfirmed_from = page.queued.front().first;
    page.queued.clear();
    auto waiting = std::move(page.waiting);
    finish_scheme_request(waiting.get(), batch_response(std::move(batch)));
  }

  /// Ends the page's part: its poll is answered empty and it holds nothing back.
  void reset(Page& page) {
    page.subscribed = false;
    page.queued.clear();
    page.unconfirmed_from.reset();
    if (auto waiting = std::move(page.waiting)) finish_scheme_request(waiting.get(), batch_response("[]"));
  }

  void deliver(const std::string& message) {
    ++events;
    for (auto& [view, page] : pages) {
      if (!page.subscribed) continue;
      // A full queue drops its front before the new event goes in: with 1 to 4096 queued, event
      // 4097 pushes out event 1.
      if (page.queued.size() == kMaxQueuedEvents) page.queued.pop_front();
      page.queued.emplace_back(events, message);
      send_batch(page);
    }
  }

  void release_answers() {
    std::erase_if(held, [this](HeldAnswer& answer) {
      for (const auto& [view, page] : pages) {
        if (page.holds_back(answer.through)) return false;
      }
      // The timer goes first, as it would otherwise fire later for an answer that has already been
      // sent; removing it also frees its `Expiry`.
      g_source_remove(answer.timer);
      finish_scheme_request(answer.request.get(), std::move(answer.response));
      return true;
    });
  }

  // Sends one answer whose time is up, whatever the pages still owe. The timer is not removed
  // here, because its callback returns `G_SOURCE_REMOVE`.
  void release_answer(std::uint64_t id) {
    std::erase_if(held, [id](HeldAnswer& answer) {
      if (answer.id != id) return false;
      finish_scheme_request(answer.request.get(), std::move(answer.response));
      return true;
    });
  }

  void hold_answer(GObjectPtr<WebKitURISchemeRequest> request, SchemeResponse response,
                   const std::shared_ptr<State>& self) {
    const std::uint64_t id = ++answers;
    struct Expiry {
      std::weak_ptr<State> state;
      std::uint64_t id;
    };
    // The timer holds the state weakly, so it may fire after the channels are gone and then does
    // nothing.
    const guint timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, kEventFlushTimeoutMs,
        [](gpointer data) -> gboolean {
          const auto* expiry = static_cast<Expiry*>(data);
          if (auto state = expiry->state.lock()) state->release_answer(expiry->id);
          return G_SOURCE_REMOVE;
        },
        new Expiry{self, id}, [](gpointer data) { delete static_cast<Expiry*>(data); });
    // `events` is read on the main thread, when the answer's own task runs, so it covers each
    // event whose task ran earlier. If no page owes any of those, the `release_answers` below
    // sends the answer at once.
    held.push_back(HeldAnswer{id, std::move(request), std::move(response), events, timer});
    release_answers();
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer data) {
    if (load_event != WEBKIT_LOAD_STARTED) return;
    auto* state = static_cast<State*>(data);
    const auto found = state->pages.find(view);
    if (found == state->pages.end()) return;
    // A new document listens afresh; what the old one had not collected is not for it.
    state->reset(found->second);
    state->release_answers();
  }

  static void on_destroy(WebKitWebView* view, gpointer data) {
    auto* state = static_cast<State*>(data);
    state->pages.erase(view);
    state->release_answers();
  }
};

PageChannels::PageChannels() : state_(std::make_shared<State>()) {}

PageChannels::~PageChannels() {
  // The handlers were connected with a bare pointer to the state, so they must not outlive it.
  for (auto& [view, page] : state_->pages) g_signal_handlers_disconnect_by_data(view, state_.get());
}

void PageChannels::attach(WebKitWebView* view, std::string label) {
  state_->pages[view] = Page{std::move(label), false, {}, std::nullopt, nullptr};
  g_signal_connect(view, "load-changed", G_CALLBACK(State::on_load_changed), state_.get());
  g_signal_connect(view, "destroy", G_CALLBACK(State::on_destroy), state_.get());
}

const std::string* PageChannels::label_of(WebKitWebView* view) const {
  const auto found = state_->pages.find(view);
  return found == state_->pages.end() ? nullptr : &found->second.label;
}

void PageChannels::subscribe(WebKitWebView* view, WebKitURISchemeRequest* request) {
  // `at` throws for a view that was not attached, so `attach` has to come first; `collect` relies
  // on the same.
  Page& page = state_->pages.at(view);
  state_->reset(page);
  page.subscribed = true;
  state_->release_answers();
  finish_scheme_request(request, batch_response("[]"));
}

void PageChannels::collect(WebKitWebView* view, WebKitURISchemeRequest* request) {
  Page& page = state_->pages.at(view);
  // This poll comes after the page handed on the last batch; a page polls one at a time.
  page.subscribed = true;
  // Must come before `send_batch`, which sets the mark again for the new batch. If the last batch
  // began at 5 and event 8 is now queued, the mark goes from 5 to 8, and an answer with `through`
  // 7 is released below.
  page.unconfirmed_from.reset();
  if (auto earlier = std::move(page.waiting)) finish_scheme_request(earlier.get(), batch_response("[]"));
  // The poll may stay open long after this call returns, so the page takes a reference of its own.
  page.waiting.reset(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)));
  state_->send_batch(page);
  state_->release_answers();
}

PageChannels::Answerer PageChannels::answerer() const {
  return [state = std::weak_ptr<State>(state_)](WebKitURISchemeRequest* request, SchemeResponse response) {
    post_to_main_loop([state, request, response = std::move(response)]() mutable {
      GObjectPtr<WebKitURISchemeRequest> owned(request);
      if (auto alive = state.lock()) {
        alive->hold_answer(std::move(owned), std::move(response), alive);
      } else {
        finish_scheme_request(owned.get(), std::move(response));
      }
    });
  };
}

// The message is built on the caller's thread before posting, so both views need only last for the
// call.
void PageChannels::emit(std::string_view event, std::string_view payload_json) {
  post_to_main_loop([state = std::weak_ptr<State>(state_), message = event_message(event, payload_json)] {
    if (auto alive = state.lock()) alive->deliver(message);
  });
}

}  // namespace tamber::desktop
