#include "host/headless/event_hub.h"

#include <thread>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace std::chrono_literals;

TEST(EventHub, EverySubscriberGetsEveryEventInOrder) {
  EventHub hub;
  auto first = hub.subscribe();
  auto second = hub.subscribe();
  hub.emit("install://progress", R"({"current":1})");
  hub.emit("install://progress", R"({"current":2})");
  for (auto* subscription : {first.get(), second.get()}) {
    EXPECT_EQ(subscription->next(10ms), (HostEvent{"install://progress", R"({"current":1})"}));
    EXPECT_EQ(subscription->next(10ms), (HostEvent{"install://progress", R"({"current":2})"}));
    EXPECT_EQ(subscription->next(1ms), std::unexpected(EventHub::WaitEnd::Timeout));
  }
}

TEST(EventHub, EventsBeforeSubscribingAndAfterLeavingAreNotKept) {
  EventHub hub;
  hub.emit("early", "1");
  auto subscription = hub.subscribe();
  EXPECT_EQ(subscription->next(1ms), std::unexpected(EventHub::WaitEnd::Timeout));
  hub.unsubscribe(subscription);
  hub.emit("late", "2");
  EXPECT_EQ(subscription->next(1ms), std::unexpected(EventHub::WaitEnd::Timeout));
}

TEST(EventHub, ClosingWakesWaitingStreams) {
  EventHub hub;
  auto subscription = hub.subscribe();
  std::thread closer([&] {
    std::this_thread::sleep_for(5ms);
    hub.close();
  });
  EXPECT_EQ(subscription->next(10s), std::unexpected(EventHub::WaitEnd::Closed));
  closer.join();
  EXPECT_EQ(hub.subscribe()->next(1ms), std::unexpected(EventHub::WaitEnd::Closed));
}

TEST(EventHub, AStreamThatStopsReadingIsCutOff) {
  EventHub hub;
  auto subscription = hub.subscribe();
  for (std::size_t i = 0; i <= EventHub::kMaxQueued; ++i) hub.emit("e", "0");
  EXPECT_EQ(subscription->next(1ms), std::unexpected(EventHub::WaitEnd::Closed));
}

TEST(EventHub, FramesCarryEachPayloadLineAsData) {
  EXPECT_EQ(sse_frame({"install://progress", R"({"a":1})"}), "event: install://progress\ndata: {\"a\":1}\n\n");
  EXPECT_EQ(sse_frame({"e", "a\nb\r\nc\rd"}), "event: e\ndata: a\ndata: b\ndata: c\ndata: d\n\n");
  EXPECT_EQ(sse_frame({"e", ""}), "event: e\ndata: \n\n");
}

}  // namespace
}  // namespace tamber
