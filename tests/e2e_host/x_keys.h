// Key presses for the desktop end-to-end tests, made the way a keyboard makes
// them: through the X server (its XTEST extension), which hands each key to
// the window holding the input focus. Nothing in the program is bypassed, so
// GDK, GTK's focus handling and WebKit see exactly what a real key gives them.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace tamber::e2e {

/// Presses and releases the key named by its X keysym ("Tab") on the display
/// of $DISPLAY. Answers the input focus the server held before the press
/// ("window 0x…", "PointerRoot" or "None"), or the reason it could not press.
std::expected<std::string, std::string> press_x_key(const std::string& keysym);

/// Starts typing `text` (lower-case letters, digits and spaces) on a thread of
/// its own, one key every `interval_ms` milliseconds measured from the start,
/// as an even-paced typist does whatever the program is busy with; answers at
/// once, or with the reason it cannot type a character.
/// With `click_at`, one interval after the last key the pointer moves there
/// and clicks `clicks` times in quick succession (2 is a double-click), as a
/// user who goes straight on to another field, and then types `after` at the
/// same pace.
std::expected<void, std::string> type_x_text(const std::string& text, unsigned interval_ms,
                                             std::optional<std::pair<int, int>> click_at = std::nullopt,
                                             const std::string& after = {}, unsigned clicks = 1);

/// Moves the pointer to (`x`, `y`) on the screen and, when `click`, presses
/// and releases the first button there.
std::expected<void, std::string> point_x(int x, int y, bool click);

}  // namespace tamber::e2e
