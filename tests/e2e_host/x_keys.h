// Key presses for the desktop end-to-end tests, made the way a keyboard makes
// them: through the X server (its XTEST extension), which hands each key to
// the window holding the input focus. Nothing in the program is bypassed, so
// GDK, GTK's focus handling and WebKit see exactly what a real key gives them.
#pragma once

#include <expected>
#include <string>

namespace tamber::e2e {

/// Presses and releases the key named by its X keysym ("Tab") on the display
/// of $DISPLAY. Answers the input focus the server held before the press
/// ("window 0x…", "PointerRoot" or "None"), or the reason it could not press.
std::expected<std::string, std::string> press_x_key(const std::string& keysym);

}  // namespace tamber::e2e
