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
    rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  frame += '\n';
  return frame;
}

std::expected<HostEvent, EventHub::WaitEnd> EventHub::Subscription::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!wake_.wait_for(lock, timeout, [this] { return closed_ || !queue_.empty(); })) {
    return std::unexpected(WaitEnd::Timeout);
  }
  if (closed_) return std::unexpected(WaitEnd::Closed);
  HostEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

std::shared_ptr<EventHub::Subscription> EventHub::subscribe() {
  auto subscription = std::make_shared<Subscription>();
  std::lock_guard lock(mutex_);
  if (closed_) {
    subscription->closed_ = true;
  } else {
    subscriptions_.push_back(subscription);
  }
  return subscription;
}

void EventHub::unsubscribe(const std::shared_ptr<Subscription>& subscription) {
  std::lock_guard lock(mutex_);
  std::erase(subscriptions_, subscription);
}

void EventHub::close() {
  std::vector<std::shared_ptr<Subscription>> ending;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ending.swap(subscriptions_);
  }
  for (auto& subscription : ending) {
    {
      std::lock_guard queue_lock(subscription->mutex_);
      subscription->closed_ = true;
    }
    subscription->wake_.notify_all();
  }
}

void EventHub::emit(std::string_view event, std::string_view payload_json) {
  std::lock_guard lock(mutex_);
  for (auto& subscription : subscriptions_) {
    {
      std::lock_guard queue_lock(subscription->mutex_);
      if (subscription->closed_) continue;
      if (subscription->queue_.size() >= kMaxQueued) {
        subscription->closed_ = true;
      } else {
        subscription->queue_.push_back({std::string(event), std::string(payload_json)});
      }
    }
    subscription->wake_.notify_one();
  }
}

}  // namespace tamber
