/*
 * Plays scripted keys, clicks and pointer moves into the X server through XTEST. start_x_input
 * turns the script into one flat list of timed sends before anything goes out, so a key this
 * keyboard lacks is reported with nothing yet typed. It then gives the list and the display
 * connection to a detached thread, which sleeps until an entry is due, sends it and syncs. That
 * thread and the caller share the log, whose mutex guards the report. press_x_key and point_x do
 * their work on the calling thread, over a connection of their own.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace tamber::e2e {
namespace {

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnedDisplay = std::unique_ptr<Display, CloseDisplay>;

// Passing null makes Xlib take the display from $DISPLAY. When XTEST is absent, the owner closes
// the connection on the way out.
std::expected<OwnedDisplay, std::string> open_test_display() {
  OwnedDisplay display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected(std::string("no X display could be opened"));
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) {
    return std::unexpected(std::string("the X server has no XTEST extension"));
  }
  return display;
}

std::string focus_of(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // PointerRoot and None are special values and not window ids, so they are sorted out before the
  // number is printed.
  if (focus == PointerRoot) return "PointerRoot";
  if (focus == None) return "None";
  // The longest text is "window 0x" with 16 hex digits and the terminator, 26 bytes in all.
  char text[32];
  std::snprintf(text, sizeof text, "window 0x%lx", focus);
  return text;
}

/// A key of this keyboard, and whether Shift gives its symbol.
struct KeyStroke {
  KeyCode code = 0;
  bool shifted = false;
};

// `name` serves the error message alone; the lookup goes by `symbol`. On a US layout "A" is
// missing from its key's first level and found on the second, so it comes back as shifted, while
// "a" does not.
std::expected<KeyStroke, std::string> stroke_for(Display* display, KeySym symbol, const std::string& name) {
  // An unknown keysym name arrives as NoSymbol, and a known symbol that no key carries gives code
  // 0, so one check below covers both.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) return std::unexpected("no key on this keyboard gives " + name);
  // The symbol sits on the key's first level, or on its second (with Shift).
  const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol &&
                       XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
  return KeyStroke{code, shifted};
}

std::expected<KeyStroke, std::string> stroke_for_name(Display* display, const std::string& name) {
  return stroke_for(display, XStringToKeysym(name.c_str()), name);
}

// The keysym of a printable ASCII character is its own code.
std::expected<KeyStroke, std::string> stroke_for_character(Display* display, char character) {
  const auto code = static_cast<unsigned char>(character);
  // This refuses tab and newline, which lie below 0x20, and the bytes of a multi-byte UTF-8
  // character, which are 0x80 or above.
  if (code < 0x20 || code > 0x7e) return std::unexpected(std::string("only printable ASCII can be typed"));
  return stroke_for(display, static_cast<KeySym>(code), std::string(1, character));
}

/// Something sent to the server at a time measured from the start.
struct Timed {
  std::chrono::milliseconds at;
  // Set on the empty entry that leads a step; the sending thread logs the step's start when it
  // reaches it.
  bool starts_step = false;
  std::function<void(Display*)> send;
  /// Before sending: wait until a window of this name is on the screen, and
  /// measure what follows from then.
  std::string await_window;
};

Timed sent_at(std::chrono::milliseconds at, std::function<void(Display*)> send) {
  Timed timed;
  timed.at = at;
  timed.send = std::move(send);
  return timed;
}

// Searches depth first, testing the window itself before its children. IsViewable means that the
// window and its ancestors are all mapped, so a window that exists but is not yet shown does not
// end the wait.
bool window_shown(Display* display, Window window, const std::string& name) {
  XWindowAttributes attributes;
  char* title = nullptr;
  bool found = false;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      XFetchName(display, window, &title) && title != nullptr) {
    found = name == title;
  }
  if (title != nullptr) XFree(title);
  if (found) return true;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  // The search stops through the loop condition and not by returning, so that the child list is
  // still freed below.
  for (unsigned i = 0; i < count && !found; ++i) found = window_shown(display, children[i], name);
  if (children != nullptr) XFree(children);
  return found;
}

// Lays the steps out on one time line. `now` is the script's own clock: typed keys and pauses move
// it on, while clicks, single presses and window waits leave it alone. Typing "abc" at 50 ms puts
// the keys at 0, 50 and 100 and the next step at 150, because the interval is added after the last
// key too. The first step that cannot be made fails the whole plan.
std::expected<std::vector<Timed>, std::string> plan(Display* display, const std::vector<XStep>& steps) {
  std::vector<Timed> plan;
  std::chrono::milliseconds now{0};
  KeyStroke shift{XKeysymToKeycode(display, XStringToKeysym("Shift_L")), false};
  for (const XStep& step : steps) {
    // An entry that sends nothing opens the step, so that a step without input of its own, such as
    // a pause, still has its start logged.
    plan.push_back(sent_at(now, [](Display*) {}));
    plan.back().starts_step = true;
    if (step.type == "type") {
      std::vector<KeyStroke> strokes;
      // A step with `keys` ignores its `text`.
      if (step.keys.empty()) {
        for (const char character : step.text) {
          auto stroke = stroke_for_character(display, character);
          if (!stroke) return std::unexpected(stroke.error());
          strokes.push_back(*stroke);
        }
      }
      for (const std::string& name : step.keys) {
        auto stroke = stroke_for_name(display, name);
        if (!stroke) return std::unexpected(stroke.error());
        strokes.push_back(*stroke);
      }
      for (const KeyStroke& stroke : strokes) {
        // The stroke and Shift are captured by value, since the thread runs this after the vector
        // of strokes is gone. Shift goes down before the key and up after it within one send, so
        // no other entry can fall between them.
        plan.push_back(sent_at(now, [stroke, shift](Display* d) {
                          if (stroke.shifted) XTestFakeKeyEvent(d, shift.code, True, CurrentTime);
                          XTestFakeKeyEvent(d, stroke.code, True, CurrentTime);
                          XTestFakeKeyEvent(d, stroke.code, False, CurrentTime);
                          if (stroke.shifted) XTestFakeKeyEvent(d, shift.code, False, CurrentTime);
                        }));
        now += std::chrono::milliseconds(step.interval_ms);
      }
    } else if (step.type == "window") {
      // The wait is hung on the step's leading entry, so the logged start is the moment the wait
      // ended. An empty name means no wait.
      plan.back().await_window = step.text;
    } else if (step.type == "pause") {
      now += std::chrono::milliseconds(step.ms);
    } else if (step.type == "click") {
      // At most three clicks are sent, whatever the step asks for, and zero just moves the
      // pointer. Screen -1 stands for the screen the pointer is already on.
      plan.push_back(sent_at(now, [x = static_cast<int>(step.x), y = static_cast<int>(step.y),
                                   clicks = std::min<std::uint64_t>(step.clicks, 3)](Display* d) {
                        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
                        for (std::uint64_t click = 0; click < clicks; ++click) {
                          XTestFakeButtonEvent(d, 1, True, CurrentTime);
                          XTestFakeButtonEvent(d, 1, False, CurrentTime);
                        }
                      }));
    } else if (step.type == "down" || step.type == "up") {
      auto stroke = stroke_for_name(display, step.key);
      if (!stroke) return std::unexpected(stroke.error());
      // The key alone goes down or up here; whether its symbol needs Shift is not looked at.
      plan.push_back(sent_at(now, [code = stroke->code, down = step.type == "down"](Display* d) {
                        XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
                      }));
    } else {
      return std::unexpected("no such step: " + step.type);
    }
  }
  return plan;
}

// Read from the system clock so that it can be compared with times taken in a page. The pacing
// uses the steady clock instead, which a clock adjustment cannot disturb.
double wall_clock_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Runs once per step in script order, so started[i] belongs to steps[i].
void XInputLog::began_step() {
  const std::lock_guard lock(mutex_);
  report_.started.push_back(wall_clock_ms());
}

void XInputLog::finished() {
  const std::lock_guard lock(mutex_);
  report_.done = true;
}

// Returns a copy made under the lock, so a caller can poll while the run goes on.
XInputLog::Report XInputLog::report() const {
  const std::lock_guard lock(mutex_);
  return report_;
}

std::expected<void, std::string> start_x_input(std::vector<XStep> steps, std::shared_ptr<XInputLog> log) {
  auto display = open_test_display();
  if (!display) return std::unexpected(display.error());
  auto timed = plan(display->get(), steps);
  if (!timed) return std::unexpected(timed.error());
  // The thread owns the connection, the plan and a share of the log, so nothing it uses depends on
  // the caller staying around. The connection closes when the thread ends.
  std::thread([display = std::move(*display), timed = std::move(*timed), log = std::move(log)] {
    auto start = std::chrono::steady_clock::now();
    for (const Timed& next : timed) {
      if (!next.await_window.empty()) {
        // After two minutes without the window the wait ends and the remaining entries are sent
        // anyway.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!window_shown(display.get(), DefaultRootWindow(display.get()), next.await_window) &&
               std::chrono::steady_clock::now() < give_up) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Shifts the origin so that this entry is due now and later ones keep their distance from
        // it. If the wait was planned at 300 ms and ends at 5000, the origin becomes 4700, and an
        // entry planned at 400 goes out at 5100.
        start = std::chrono::steady_clock::now() - next.at;
      }
      // Sleeping until a fixed point keeps delays from adding up; an entry that is already late
      // goes out at once.
      std::this_thread::sleep_until(start + next.at);
      if (next.starts_step) log->began_step();
      next.send(display.get());
      // Without this the events could sit in Xlib's buffer; it also waits until the server has
      // processed them.
      XSync(display.get(), False);
    }
    log->finished();
  }).detach();
  return {};
}

std::expected<std::string, std::string> press_x_key(const std::string& keysym) {
  auto display = open_test_display();
  if (!display) return std::unexpected(display.error());
  auto stroke = stroke_for_name(display->get(), keysym);
  if (!stroke) return std::unexpected(stroke.error());
  // Read before the press, because a key such as Tab can itself move the focus.
  std::string focus = focus_of(display->get());
  XTestFakeKeyEvent(display->get(), stroke->code, True, CurrentTime);
  XTestFakeKeyEvent(display->get(), stroke->code, False, CurrentTime);
  XSync(display->get(), False);
  return focus;
}

std::expected<void, std::string> point_x(int x, int y, bool click) {
  auto display = open_test_display();
  if (!display) return std::unexpected(display.error());
  XTestFakeMotionEvent(display->get(), -1, x, y, CurrentTime);
  if (click) {
    XTestFakeButtonEvent(display->get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display->get(), 1, False, CurrentTime);
  }
  XSync(display->get(), False);
  return {};
}

}  // namespace tamber::e2e
