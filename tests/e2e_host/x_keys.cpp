#include "x_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <memory>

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

}  // namespace

std::expected<std::string, std::string> press_x_key(const std::string& keysym) {
  std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected(std::string("no X display could be opened"));
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) {
    return std::unexpected(std::string("the X server has no XTEST extension"));
  }
  const KeySym symbol = XStringToKeysym(keysym.c_str());
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display.get(), symbol);
  if (code == 0) return std::unexpected("no key on this keyboard gives " + keysym);
  std::string focus = focus_of(display.get());
  XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
  XSync(display.get(), False);
  return focus;
}

}  // namespace tamber::e2e
