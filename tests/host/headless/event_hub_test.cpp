/*
 * Exercises the hub that passes events from the host to its open streams. Emitting numbers an
 * event and queues it for the current subscribers; a stream takes it with next, writes it out and
 * reports that with mark_sent. A command's answer can then be held with wait_until_sent until the
 * streams have caught up.
 */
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
  // Each subscriber has a queue of its own, so emptying the first takes nothing from the second;
  // the numbers 1 and 2 are shared.
  for (auto* subscription : {first.get(), second.get()}) {
    EXPECT_EQ(hub.next(*subscription, 10ms), (HostEvent{"install://progress", R"({"current":1})", 1}));
    EXPECT_EQ(hub.next(*subscription, 10ms), (HostEvent{"install://progress", R"({"current":2})", 2}));
    EXPECT_EQ(hub.next(*subscription, 1ms), std::unexpected(EventHub::WaitEnd::Timeout));
  }
}

TEST(EventHub, EventsBeforeSubscribingAndAfterLeavingAreNotKept) {
  EventHub hub;
  hub.emit("early", "1");
  auto subscription = hub.subscribe();
  // The start is the last number given out before subscribing: "early" was event 1.
  EXPECT_EQ(subscription->start(), 1u);
  EXPECT_EQ(hub.next(*subscription, 1ms), std::unexpected(EventHub::WaitEnd::Timeout));
  hub.unsubscribe(subscription);
  hub.emit("late", "2");
  EXPECT_EQ(hub.next(*subscription, 1ms), std::unexpected(EventHub::WaitEnd::Timeout));
}

TEST(EventHub, ClosingWakesWaitingStreams) {
  EventHub hub;
  auto subscription = hub.subscribe();
  std::thread closer([&] {
    std::this_thread::sleep_for(5ms);
    hub.close();
  });
  // The limit is far longer than the 5 ms before closing, so Closed shows that the wait was woken
  // and did not run out.
  EXPECT_EQ(hub.next(*subscription, 10s), std::unexpected(EventHub::WaitEnd::Closed));
  closer.join();
  auto later = hub.subscribe();
  EXPECT_EQ(hub.next(*later, 1ms), std::unexpected(EventHub::WaitEnd::Closed));
}

TEST(EventHub, AStreamThatStopsReadingIsCutOff) {
  EventHub hub;
  auto subscription = hub.subscribe();
  // The loop emits kMaxQueued + 1 events, one too many for a stream that reads nothing. Once cut
  // off, the stream no longer holds back wait_until_sent.
  for (std::size_t i = 0; i <= EventHub::kMaxQueued; ++i) hub.emit("e", "0");
  EXPECT_EQ(hub.next(*subscription, 1ms), std::unexpected(EventHub::WaitEnd::Closed));
  EXPECT_TRUE(hub.wait_until_sent(hub.last_sequence(), 1ms));
}

TEST(EventHub, AnswersWaitUntilEveryStreamHasSentTheEvents) {
  EventHub hub;
  EXPECT_TRUE(hub.wait_until_sent(hub.last_sequence(), 1ms));  // nothing emitted, no streams
  auto reader = hub.subscribe();
  auto idle = hub.subscribe();
  hub.emit("install://progress", "1");
  const std::uint64_t answered_at = hub.last_sequence();
  EXPECT_FALSE(hub.wait_until_sent(answered_at, 1ms));

  std::thread streams([&] {
    // Taking an event with next is not enough: the wait below lasts until the second stream has
    // also called mark_sent.
    for (auto* subscription : {reader.get(), idle.get()}) {
      const auto event = hub.next(*subscription, 1s);
      ASSERT_TRUE(event);
      std::this_thread::sleep_for(5ms);
      hub.mark_sent(*subscription, event->sequence);
    }
  });
  EXPECT_TRUE(hub.wait_until_sent(answered_at, 5s));
  streams.join();

  // A page that went away holds nothing back.
  hub.emit("install://progress", "2");
  EXPECT_FALSE(hub.wait_until_sent(hub.last_sequence(), 1ms));
  hub.unsubscribe(reader);
  hub.unsubscribe(idle);
  EXPECT_TRUE(hub.wait_until_sent(hub.last_sequence(), 1ms));
}

TEST(EventHub, FramesCarryEachPayloadLineAsData) {
  EXPECT_EQ(sse_frame({"install://progress", R"({"a":1})", 1}),
            "event: install://progress\ndata: {\"a\":1}\n\nevent: tamber://sequence\ndata: 1\n\n");
  // A line feed, a carriage return and the pair of both each end one line, so this payload becomes
  // four data lines.
  EXPECT_EQ(sse_frame({"e", "a\nb\r\nc\rd", 2}),
            "event: e\ndata: a\ndata: b\ndata: c\ndata: d\n\nevent: tamber://sequence\ndata: 2\n\n");
  // An empty payload still needs its data line, since browsers drop an event that has none.
  EXPECT_EQ(sse_frame({"e", "", 30}), "event: e\ndata: \n\nevent: tamber://sequence\ndata: 30\n\n");
}

}  // namespace
}  // namespace tamber
