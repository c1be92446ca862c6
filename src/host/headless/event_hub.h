// The headless host's event sink: every emitted event is queued for each open
// event stream (one per page), which sends it on as a Server-Sent Event. Events
// are numbered, so the host can hold a command's answer until every stream has
// sent the events the command emitted: the page then sees a command's events
// before its answer, as it would on the desktop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/host_services.h"

namespace tamber {

struct HostEvent {
  std::string name;
  std::string payload;
  std::uint64_t sequence = 0;
  friend bool operator==(const HostEvent&, const HostEvent&) = default;
};

/// The name of the frame that follows every event with its number (and opens
/// every stream with the number it starts after), so that a page knows which
/// events it has been handed.
inline constexpr std::string_view kSequenceEvent = "tamber://sequence";

/// One event as Server-Sent Events: "event: <name>\ndata: <line>\n…\n\n",
/// then its number as a kSequenceEvent frame.
std::string sse_frame(const HostEvent& event);
/// The kSequenceEvent frame alone.
std::string sse_sequence_frame(std::uint64_t sequence);

class EventHub final : public EventSink {
 public:
  enum class WaitEnd { Timeout, Closed };

  class Subscription {
   public:
    explicit Subscription(std::uint64_t start) : start_(start), sent_(start) {}
    /// The number of the last event emitted before this stream began.
    std::uint64_t start() const { return start_; }

   private:
    friend class EventHub;
    const std::uint64_t start_;
    std::condition_variable wake_;
    std::deque<HostEvent> queue_;
    std::uint64_t sent_;  // the last sequence this stream has sent or had no part in
    bool closed_ = false;
  };

  /// A page that stops reading is cut off after this many unsent events
  /// rather than letting its queue grow without end.
  static constexpr std::size_t kMaxQueued = 4096;

  std::shared_ptr<Subscription> subscribe();
  void unsubscribe(const std::shared_ptr<Subscription>& subscription);
  /// The stream's next event, or why there was none within `timeout`.
  std::expected<HostEvent, WaitEnd> next(Subscription& subscription, std::chrono::milliseconds timeout);
  /// The stream has written the event numbered `sequence` to its page.
  void mark_sent(Subscription& subscription, std::uint64_t sequence);

  /// The number of the latest event emitted so far (0 before the first).
  std::uint64_t last_sequence();
  /// Waits until every open stream has sent the events up to `sequence`;
  /// false when `timeout` ran out first.
  bool wait_until_sent(std::uint64_t sequence, std::chrono::milliseconds timeout);

  /// Ends every stream; later subscriptions start closed.
  void close();

  /// Called after every emitted event and after close(), on the thread that
  /// did it, so that a host without a thread per stream can send them on.
  /// Must not call back into the hub; an empty function removes it.
  void set_listener(std::function<void()> listener);

  void emit(std::string_view event, std::string_view payload_json) override;

 private:
  bool all_sent(std::uint64_t sequence) const;
  void notify_listener();
  void queue_event(std::string_view event, std::string_view payload_json);

  std::mutex mutex_;
  std::condition_variable sent_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  std::uint64_t sequence_ = 0;
  bool closed_ = false;
  std::mutex listener_mutex_;
  std::function<void()> listener_;
};

}  // namespace tamber
