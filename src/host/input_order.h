// Keeps a click behind the keys typed before it.
//
// WebKit hands a window's keys to its page one at a time, each once the page
// has taken the one before, but hands pointer events on by a queue of their
// own. On a slow or busy machine, a click made right after quick typing would
// reach the page ahead of the keys still waiting, move the focus, and those
// keys would land in the field clicked. So the window counts the keys it hands
// to WebKit, the page says when it has taken each one, and a pointer button
// waits until the page has taken every key before it. Whatever comes after a
// waiting button (keys, moves, scrolls) waits behind it, so everything reaches
// the page in the order it was made.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace tamber {

enum class InputKind {
  Key,     ///< a key pressed
  Button,  ///< a pointer button pressed or released
  Other,   ///< a key released, the pointer moved, a scroll
};

class InputOrder {
 public:
  /// Whether an event of this kind may go on to the page now. A key that may
  /// is counted as handed on; one that may not must be held.
  bool may_pass(InputKind kind);
  /// Holds an event that may not pass yet, behind any held before it;
  /// `hand_on` gives it to the page when its turn comes (never from here).
  void hold(InputKind kind, std::function<void()> hand_on);

  /// The page has taken one of the keys handed on.
  void key_taken();
  /// The count no longer says what waits (the page was replaced, or has not
  /// told of a key for a long time): nothing is taken to wait any more.
  void start_afresh();

  /// Keys handed on that the page has not yet said it took.
  std::uint64_t keys_waiting() const { return keys_waiting_; }
  /// Whether events are held.
  bool holding() const { return !held_.empty(); }

 private:
  struct Held {
    InputKind kind;
    std::function<void()> hand_on;
  };

  /// Hands on the held events whose turn has come, in order.
  void hand_on_ready();

  std::uint64_t keys_waiting_ = 0;
  std::deque<Held> held_;
};

}  // namespace tamber
