// Keeps a page's input in the order the user made it.
//
// WebKit hands a window's input to its page by two queues that do not wait
// for each other: keys (presses and releases) by one, pointer buttons and moves
// by the other. Within a queue the order holds; between them it does not, so
// on a slow or busy machine a click made right after quick typing could reach
// the page ahead of keys still queued, move the focus, and those keys would
// land in the field clicked (or keys typed right after a click could reach the
// field that had the focus before it).
//
// So the window hands on input of one queue only while the other is known to
// be empty, and holds whatever comes meanwhile, in order. To learn when a queue
// is empty it asks the page how much input it has taken, and asks again each
// time the answer comes back, until two answers in a row are the same. An
// answer travels back to the window behind every event handed to the page
// before the question was asked, and the window's queues hand the page their
// next event before they pass on the page's answer to the question asked
// after it; so when nothing more was taken between two answers, nothing was
// left in flight. The page never counts events and nothing is matched to a
// count: input the page never sees (a click on a scroll bar, a key an input
// method takes) and events WebKit makes up (composition) only change how many
// times the window asks. Nothing is handed on twice; nothing is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamber {

enum class InputKind {
  Key,     ///< a key pressed or released
  Button,  ///< a pointer button pressed or released
  Free,    ///< the pointer moved, a scroll: goes on at once unless something waits
};

class InputOrder {
 public:
  /// `ask` asks the page how much input it has taken; the answer comes back
  /// through `answered` with the same ticket. It must not answer from within.
  explicit InputOrder(std::function<void(std::uint64_t ticket)> ask);

  /// Whether an event of this kind may go on to the page now (the caller then
  /// hands it on at once), or must be held.
  bool may_pass(InputKind kind);
  /// Holds an event that may not pass yet, behind any held before it;
  /// `hand_on` gives it to the page when its turn comes (never from here).
  void hold(InputKind kind, std::function<void()> hand_on);

  /// The page's answer to the question with this ticket: what it has taken
  /// so far, as a text that changes whenever it takes something.
  void answered(std::uint64_t ticket, std::string_view taken);
  /// The page is gone (or would not answer): nothing it was handed is waited
  /// for any more, and what is held goes on, in order.
  void forget_page();

  /// Whether the window is waiting for the page's answer.
  bool asking() const { return asking_; }
  /// Whether events are held.
  bool holding() const { return !held_.empty(); }

 private:
  /// WebKit's queues; None when neither has input the page may not have taken yet.
  enum class Queue { None, Keys, Pointer };

  struct Held {
    InputKind kind;
    std::function<void()> hand_on;
  };

  static Queue queue_of(InputKind kind);
  void start_asking();
  /// Hands on the held events whose turn has come, in order.
  void hand_on_ready();

  std::function<void(std::uint64_t)> ask_;
  Queue handed_ = Queue::None;
  std::deque<Held> held_;
  bool asking_ = false;
  std::uint64_t ticket_ = 0;
  std::optional<std::string> last_answer_;
};

}  // namespace tamber
