// The headless host's event sink: every emitted event is queued for each open
// event stream (one per page), which sends it on as a Server-Sent Event.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/host.h"

namespace tamber {

struct HostEvent {
  std::string name;
  std::string payload;
  friend bool operator==(const HostEvent&, const HostEvent&) = default;
};

/// One page's event stream, as one Server-Sent Events frame:
/// "event: <name>\ndata: <line>\n…\n\n".
std::string sse_frame(const HostEvent& event);

class EventHub final : public EventSink {
 public:
  enum class WaitEnd { Timeout, Closed };

  class Subscription {
   public:
    /// The next event, or why there was none within `timeout`.
    std::expected<HostEvent, WaitEnd> next(std::chrono::milliseconds timeout);

   private:
    friend class EventHub;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HostEvent> queue_;
    bool closed_ = false;
  };

  /// A page that stops reading is cut off after this many unsent events
  /// rather than letting its queue grow without end.
  static constexpr std::size_t kMaxQueued = 4096;

  std::shared_ptr<Subscription> subscribe();
  void unsubscribe(const std::shared_ptr<Subscription>& subscription);
  /// Ends every stream; later subscriptions start closed.
  void close();

  void emit(std::string_view event, std::string_view payload_json) override;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  bool closed_ = false;
};

}  // namespace tamber
