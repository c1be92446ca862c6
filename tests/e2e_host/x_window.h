// Resizing a top-level window for the desktop end-to-end tests, the way a
// window manager does it: through the X server, so GTK and WebKit meet the
// new size exactly as they would when the user drags the window's edge.
#pragma once

#include <expected>
#include <string>

namespace tamber::e2e {

/// Resizes the top-level window titled `title` on the display of $DISPLAY to
/// `width` × `height`; answers the reason when there is no such window.
std::expected<void, std::string> resize_x_window(const std::string& title, unsigned width, unsigned height);

}  // namespace tamber::e2e
