/*
 * Fans each emitted event out to per-subscriber queues and tracks how far every subscriber has
 * got. emit() numbers the event and queues it under mutex_, then calls the listener with that lock
 * released. A consumer takes events with next(), writes them out and reports back through
 * mark_sent(), which is the progress wait_until_sent() waits for. Queues, progress marks and
 * closed flags are guarded by mutex_, while listener_ has a lock of its own.
 */
#include "host/headless/event_hub.h"

#include <algorithm>

namespace tamber {

std::string sse_frame(const HostEvent& event) {
  std::string frame = "event: " + event.name + "\n";
  // A payload line break would end the data field early; each line gets its own.
  std::string_view rest = event.payload;
  for (;;) {
    const auto end = rest.find_first_of("\r\n");
    frame += "data: ";
    frame += rest.substr(0, end);
    frame += '\n';
    if (end == std::string_view::npos) break;
    // A CRLF pair counts as one break: "a\r\nb" gives two data lines, not three with an empty one
    // between.
    rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  frame += '\n';
  frame += sse_sequence_frame(event.sequence);
  return frame;
}

std::string sse_sequence_frame(std::uint64_t sequence) {
  return "event: " + std::string(kSequenceEvent) + "\ndata: " + std::to_string(sequence) + "\n\n";
}

std::shared_ptr<EventHub::Subscription> EventHub::subscribe() {
  std::lock_guard lock(mutex_);
  // Reading the number under the same lock as the insertion lets no event fall between start() and
  // the first one queued; earlier events never wait on this stream.
  auto subscription = std::make_shared<Subscription>(sequence_);
  if (closed_) {
    subscription->closed_ = true;
  } else {
    subscriptions_.push_back(subscription);
  }
  return subscription;
}

void EventHub::unsubscribe(const std::shared_ptr<Subscription>& subscription) {
  {
    std::lock_guard lock(mutex_);
    std::erase(subscriptions_, subscription);
  }
  sent_.notify_all();
}

std::expected<HostEvent, EventHub::WaitEnd> EventHub::next(Subscription& subscription,
                                                           std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!subscription.wake_.wait_for(lock, timeout,
                                   [&] { return subscription.closed_ || !subscription.queue_.empty(); })) {
    return std::unexpected(WaitEnd::Timeout);
  }
  // Closed wins over queued events, so whatever was still waiting in the queue is not delivered.
  if (subscription.closed_) return std::unexpected(WaitEnd::Closed);
  HostEvent event = std::move(subscription.queue_.front());
  subscription.queue_.pop_front();
  return event;
}

void EventHub::mark_sent(Subscription& subscription, std::uint64_t sequence) {
  {
    std::lock_guard lock(mutex_);
    subscription.sent_ = std::max(subscription.sent_, sequence);
  }
  sent_.notify_all();
}

std::uint64_t EventHub::last_sequence() {
  std::lock_guard lock(mutex_);
  return sequence_;
}

// The caller must hold mutex_. With open streams at 5 and 7, number 6 is not yet sent; with no
// streams, any number counts as sent.
bool EventHub::all_sent(std::uint64_t sequence) const {
  return std::ranges::all_of(subscriptions_, [&](const auto& subscription) {
    return subscription->closed_ || subscription->sent_ >= sequence;
  });
}

bool EventHub::wait_until_sent(std::uint64_t sequence, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return sent_.wait_for(lock, timeout, [&] { return closed_ || all_sent(sequence); });
}

void EventHub::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& subscription : subscriptions_) {
      subscription->closed_ = true;
      subscription->wake_.notify_all();
    }
    subscriptions_.clear();
  }
  sent_.notify_all();
  notify_listener();
}

void EventHub::set_listener(std::function<void()> listener) {
  std::lock_guard lock(listener_mutex_);
  listener_ = std::move(listener);
}

void EventHub::notify_listener() {
  // Held during the call, so once set_listener() returns, the former listener is no longer
  // running.
  std::lock_guard lock(listener_mutex_);
  if (listener_) listener_();
}

void EventHub::emit(std::string_view event, std::string_view payload_json) {
  queue_event(event, payload_json);
  notify_listener();
}

void EventHub::queue_event(std::string_view event, std::string_view payload_json) {
  std::lock_guard lock(mutex_);
  ++sequence_;
  for (auto& subscription : subscriptions_) {
    if (subscription->closed_) continue;
    if (subscription->queue_.size() >= kMaxQueued) {
      // With 4096 events waiting, the next one is not queued but closes the stream, which
      // all_sent() then passes over.
      subscription->closed_ = true;
    } else {
      subscription->queue_.push_back({std::string(event), std::string(payload_json), sequence_});
    }
    subscription->wake_.notify_one();
  }
  // A stream cut off above no longer holds anyone's answer back.
  sent_.notify_all();
}

}  // namespace tamber
