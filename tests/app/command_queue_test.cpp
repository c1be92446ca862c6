/*
 * Drives the command queue with a single recording command and checks when calls run, in what
 * order, and what answer each one gets. Calls submitted before the queue is opened wait, then run
 * one after another. A call still waiting when the queue is destroyed is answered with a refusal,
 * so a caller blocked on its future is released.
 */
#include "app/command_queue.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace tamber {
namespace {

// A table with one command, "record", that notes the order calls ran in and
// whether two ever ran at once, and emits one event per call.
struct Recording {
  std::vector<std::string> order;
  std::mutex mutex;
  std::atomic<int> running{0};
  std::atomic<int> overlap{0};
  CommandTable table = make_table();
  FakeHost host;

 private:
  CommandTable make_table() {
    std::vector<CommandSpec> specs;
    specs.push_back(make_command(
        "record", UsesState::No,
        [this](CommandContext& context, std::string label) -> Result<std::string> {
          // fetch_add returns the value from before, so anything but 0 means another call is
          // already inside. The short sleep widens the window in which an overlap would show.
          if (running.fetch_add(1) != 0) overlap.fetch_add(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          {
            std::lock_guard lock(mutex);
            order.push_back(label);
          }
          context.host().events.emit("test://ran", "\"" + label + "\"");
          running.fetch_sub(1);
          return label;
        },
        TextArg{"label"}));
    return CommandTable(std::move(specs));
  }
};

CommandCall record_call(const std::string& label) {
  return {"record", CommandArguments::from_json(nlohmann::json{{"label", label}})};
}

TEST(CommandQueue, RunsCallsOneAtATimeInArrivalOrderOnlyOnceOpened) {
  Recording recording;
  // Binds by position, so the names must follow the declaration order of Recording's fields, and a
  // new field there must be added here too.
  auto& [order, mutex, running, overlap, table, host] = recording;
  CommandQueue queue(table, host.services());

  std::vector<std::future<CommandReply>> replies;
  for (int i = 0; i < 20; ++i) {
    // A promise can only be moved; sharing it through a pointer lets the callback be copied and
    // keeps the promise alive until the reply arrives.
    auto promise = std::make_shared<std::promise<CommandReply>>();
    replies.push_back(promise->get_future());
    queue.submit(record_call(std::to_string(i)), [promise](CommandReply r) { promise->set_value(std::move(r)); });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(order.empty()) << "a command ran before setup had finished";
  }

  // No state is passed, which is enough because "record" is declared as not using it.
  queue.open(nullptr);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(replies[i].get(), CommandReply::resolved("\"" + std::to_string(i) + "\""));
  }
  EXPECT_EQ(overlap.load(), 0);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(order, expected);
  EXPECT_EQ(host.events().size(), 20u);
  EXPECT_EQ(host.events().front(), (FakeHost::Event{"test://ran", "\"0\""}));
}

TEST(CommandQueue, CallWaitsForTheReplyAndUnknownNamesAreRefused) {
  Recording recording;
  auto& [order, mutex, running, overlap, table, host] = recording;
  CommandQueue queue(table, host.services());
  queue.open(nullptr);
  EXPECT_EQ(queue.call(record_call("a")), CommandReply::resolved("\"a\""));
  // Names are matched with regard to case, so "Record" does not find "record".
  EXPECT_EQ(queue.call({"Record", CommandArguments::none()}), reject_with_text("Command Record not found"));
}

TEST(CommandQueue, CallsLeftWhenClosingAreRefusedNotForgotten) {
  Recording recording;
  auto& [order, mutex, running, overlap, table, host] = recording;
  // Declared outside the block so that it outlives the queue, whose destruction is what answers
  // the call.
  std::future<CommandReply> reply;
  {
    CommandQueue queue(table, host.services());
    auto promise = std::make_shared<std::promise<CommandReply>>();
    reply = promise->get_future();
    queue.submit(record_call("never"), [promise](CommandReply r) { promise->set_value(std::move(r)); });
  }
  EXPECT_EQ(reply.get(), reject_with_text("Tamber is closing."));
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace tamber
