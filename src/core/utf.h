// Conversions between UTF-8, the backend's text form, and UTF-16, the form of
// the Windows interfaces; and the validity test that readers of outside text use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamber {

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

/// How many bytes at the start of `text` are ASCII (below 0x80).
std::size_t ascii_prefix_length(std::string_view text);

/// UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace tamber
