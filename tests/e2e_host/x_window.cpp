/*
 * Finds a window by its title and asks the X server to give it a new size. The search walks the
 * window tree from the root over a connection that lives just for the call.
 */
#include "x_window.h"

#include <X11/Xlib.h>

#include <memory>

namespace tamber::e2e {
namespace {

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct FreeX {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

/// The window shown on the screen below `parent` (itself included) whose name
/// is `title`, or None. (GTK gives its unmapped client leader the name too.)
Window find_named(Display* display, Window parent, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) != 0) {
    // Xlib allocated the name, so this owner frees it whether or not the window matches.
    const std::unique_ptr<char, FreeX> owned(name);
    XWindowAttributes attributes;
    if (name != nullptr && title == name && XGetWindowAttributes(display, parent, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      return parent;
    }
  }
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return None;
  // Frees the child list on the early return from the loop as well.
  const std::unique_ptr<Window, FreeX> owned(children);
  for (unsigned at = 0; at < count; ++at) {
    // The search goes depth first and stops at the first match, so if several shown windows share
    // the title, one of them is resized.
    if (const Window found = find_named(display, children[at], title); found != None) return found;
  }
  return None;
}

}  // namespace

std::expected<void, std::string> resize_x_window(const std::string& title, unsigned width, unsigned height) {
  const std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected(std::string("no X display could be opened"));
  const Window window = find_named(display.get(), DefaultRootWindow(display.get()), title);
  if (window == None) return std::unexpected("no window is titled " + title);
  XResizeWindow(display.get(), window, width, height);
  // Waits until the server has processed the request; the program may still be laying itself out
  // at the new size.
  XSync(display.get(), False);
  return {};
}

}  // namespace tamber::e2e
