// Full Unicode lower-casing (the language-neutral rules of ICU's root locale,
// special casing and the final sigma included), used wherever texts are
// compared without regard to case: the catalogue's search and its name order.
#pragma once

#include <string>
#include <string_view>

namespace tamber {

/// The text lower-cased by the full Unicode mapping, so one character may
/// become several ("İ" becomes "i̇"). A byte sequence that is not UTF-8 reads as
/// U+FFFD; the answer is always valid UTF-8.
std::string unicode_lowercase(std::string_view text);

/// The text with its first character lower-cased by the full mapping (which may
/// give several characters) and the rest unchanged; an empty text stays empty.
std::string lowercase_first_letter(std::string_view text);

}  // namespace tamber
