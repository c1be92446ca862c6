/*
 * Types text into the X server at an even pace, optionally followed by a click and more text, and
 * also makes single key presses and pointer moves. type_x_text looks up the key codes of both
 * texts on the calling thread, so a character without a key is reported before anything is typed.
 * A detached thread then sends them by numbered slots on one time line: the first text, one slot
 * for the click, then the second text. The caller gets no signal when the typing has ended.
 */
#include "x_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace tamber::e2e {
namespace {

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

std::string focus_of(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == PointerRoot) return "PointerRoot";
  if (focus == None) return "None";
  char text[32];
  std::snprintf(text, sizeof text, "window 0x%lx", focus);
  return text;
}

using OwnedDisplay = std::unique_ptr<Display, CloseDisplay>;

std::expected<OwnedDisplay, std::string> open_test_display() {
  OwnedDisplay display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected(std::string("no X display could be opened"));
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) {
    return std::unexpected(std::string("the X server has no XTEST extension"));
  }
  return display;
}

// A letter or digit is its own keysym name, while a space has to be looked up as "space".
// Punctuation goes by longer names, such as "period" for ".", so it is refused here. Just the key
// code is kept, with no note of Shift, which is why the text is limited to lower case. Empty text
// gives an empty list and no error.
std::expected<std::vector<KeyCode>, std::string> key_codes(Display* display, const std::string& text) {
  std::vector<KeyCode> codes;
  for (const char letter : text) {
    const std::string name = letter == ' ' ? std::string("space") : std::string(1, letter);
    const KeySym symbol = XStringToKeysym(name.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) return std::unexpected("no key on this keyboard gives " + name);
    codes.push_back(code);
  }
  return codes;
}

}  // namespace

std::expected<void, std::string> type_x_text(const std::string& text, unsigned interval_ms,
                                             std::optional<std::pair<int, int>> click_at, const std::string& after,
                                             unsigned clicks) {
  auto display = open_test_display();
  if (!display) return std::unexpected(display.error());
  auto before_click = key_codes(display->get(), text);
  if (!before_click) return std::unexpected(before_click.error());
  // Without a click `after` is never typed, so it is swapped for empty text and cannot make the
  // call fail.
  auto after_click = key_codes(display->get(), click_at ? after : std::string());
  if (!after_click) return std::unexpected(after_click.error());
  // The connection and both code lists move into the thread, which outlives this call; the
  // connection closes when the thread ends.
  std::thread([display = std::move(*display), codes = std::move(*before_click), later = std::move(*after_click),
               interval_ms, click_at, clicks] {
    const auto start = std::chrono::steady_clock::now();
    // Slots count from the common start and not from the previous key, so one late key does not
    // push back the rest. At 40 ms, slot 3 is due at 120 ms.
    const auto at_step = [&](std::size_t step) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(interval_ms) * step);
    };
    const auto press = [&](KeyCode code) {
      XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
      XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
      XSync(display.get(), False);
    };
    for (std::size_t at = 0; at < codes.size(); ++at) {
      at_step(at);
      press(codes[at]);
    }
    // Ending here leaves out the pointer move as well as the second text.
    if (!click_at) return;
    // The click takes the slot after the last key. With "abc" at 100 ms the keys go at 0, 100 and
    // 200, the click at 300, and the first key of `after` at 400, which is slot 3 + 1 + 0.
    at_step(codes.size());
    XTestFakeMotionEvent(display.get(), -1, click_at->first, click_at->second, CurrentTime);
    // All the clicks share one slot with no sleep between them, so that they can count as a
    // double-click.
    for (unsigned click = 0; click < clicks; ++click) {
      XTestFakeButtonEvent(display.get(), 1, True, CurrentTime);
      XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
      XSync(display.get(), False);
    }
    for (std::size_t at = 0; at < later.size(); ++at) {
      at_step(codes.size() + 1 + at);
      press(later[at]);
    }
  }).detach();
  return {};
}

std::expected<void, std::string> point_x(int x, int y, bool click) {
  auto display = open_test_display();
  if (!display) return std::unexpected(display.error());
  // The server handles one connection's requests in order, so the button goes down at the new
  // position.
  XTestFakeMotionEvent(display->get(), -1, x, y, CurrentTime);
  if (click) {
    XTestFakeButtonEvent(display->get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display->get(), 1, False, CurrentTime);
  }
  XSync(display->get(), False);
  return {};
}

std::expected<std::string, std::string> press_x_key(const std::string& keysym) {
  std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected(std::string("no X display could be opened"));
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) {
    return std::unexpected(std::string("the X server has no XTEST extension"));
  }
  const KeySym symbol = XStringToKeysym(keysym.c_str());
  // An unknown name and a symbol that no key carries both end as code 0.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display.get(), symbol);
  if (code == 0) return std::unexpected("no key on this keyboard gives " + keysym);
  // Taken before the press, since the key may move the focus; the answer tells where the press was
  // headed.
  std::string focus = focus_of(display.get());
  XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
  // Once this returns, the server has processed both the press and the release.
  XSync(display.get(), False);
  return focus;
}

}  // namespace tamber::e2e
