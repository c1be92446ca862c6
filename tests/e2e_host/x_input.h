// Keys and clicks for the desktop end-to-end tests, made the way a keyboard
// and a mouse make them: through the X server (its XTEST extension), which
// hands each to the window holding the input focus or under the pointer.
// Nothing in the program is bypassed, so GDK, GTK's focus handling, the input
// method and WebKit see exactly what a real key or click gives them.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tamber::e2e {

/// One step of scripted input. `type` says which:
///   "type"   types `text` (printable ASCII; Shift is held for the characters
///            that need it, as a typist does) or, instead, the keys of `keys`
///            (X keysym names such as "dead_acute" or "Multi_key"), one key
///            every `intervalMs`, the first at once
///   "pause"  waits `ms`
///   "window" waits until a window named `text` is on the screen; the steps
///            after it are timed from then
///   "click"  moves the pointer to (`x`, `y`) on the screen and clicks `clicks`
///            times in quick succession (2 is a double-click)
///   "down", "up"  presses or releases the key of keysym `key`, so a key can be
///            held while other steps run
struct XStep {
  std::string type;
  std::string text;
  std::vector<std::string> keys;
  std::uint64_t interval_ms = 0;
  std::uint64_t ms = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::uint64_t clicks = 1;
  std::string key;
};

/// When each step of a run began, as wall-clock milliseconds since the epoch
/// (what a page reads as performance.timeOrigin + performance.now()), filled
/// in by the thread that runs them.
class XInputLog {
 public:
  struct Report {
    std::vector<double> started;
    bool done = false;
  };
  void began_step();
  void finished();
  Report report() const;

 private:
  mutable std::mutex mutex_;
  Report report_;
};

/// Starts `steps` on a thread of their own, each at its time measured from the
/// start (so an even pace is kept whatever the program is busy with); answers
/// at once, or with the reason a step cannot be made on this keyboard.
std::expected<void, std::string> start_x_input(std::vector<XStep> steps, std::shared_ptr<XInputLog> log);

/// Presses and releases the key named by its X keysym ("Tab") on the display
/// of $DISPLAY. Answers the input focus the server held before the press
/// ("window 0x…", "PointerRoot" or "None"), or the reason it could not press.
std::expected<std::string, std::string> press_x_key(const std::string& keysym);

/// Moves the pointer to (`x`, `y`) on the screen and, when `click`, presses
/// and releases the first button there.
std::expected<void, std::string> point_x(int x, int y, bool click);

}  // namespace tamber::e2e
