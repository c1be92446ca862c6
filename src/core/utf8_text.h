// UTF-8 text helpers for the rules that look at outside text character by
// character (validity itself is core/utf.h). Outside text is not trusted to be valid UTF-8: every helper reads
// an invalid byte sequence as one U+FFFD, split at the same places as a lossy
// decoder (the "maximal subpart" practice), so counts and offsets agree with
// `decode_utf8_lossy`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamber {

/// The replacement character for bytes that are not UTF-8.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct DecodedCodePoint {
  char32_t code_point = 0;  // kReplacementCharacter for an invalid sequence
  std::size_t length = 0;   // bytes consumed, at least 1
  bool valid = false;
};

/// Decodes the code point that starts at `offset` (which must be below text.size()).
DecodedCodePoint decode_utf8_at(std::string_view text, std::size_t offset);

/// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

/// The text with every invalid byte sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view text);

/// Unicode scalar values in the text, an invalid sequence counting as one.
std::size_t count_scalar_values(std::string_view text);

/// Whether a code point has the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

/// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

/// The text with 'A' to 'Z' changed into 'a' to 'z' and every other byte kept.
std::string ascii_lowercase(std::string_view text);

}  // namespace tamber
