/*
 * Converts text between UTF-8 and UTF-16 through ICU and tests bytes for valid UTF-8. Each
 * conversion runs ICU twice, first to measure the result and then to fill a string of that size.
 * The validity test skips ASCII runs quickly and decodes only the characters between them.
 */
#include "core/utf.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <unicode/ustring.h>

#include "core/utf8_text.h"

namespace tamber {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// ICU reads a length of -1 as "NUL-terminated", so -2 marks a size beyond int32_t; the conversions
// answer it with an empty string.
int32_t length_for_icu(std::size_t size) { return size > INT32_MAX ? -2 : static_cast<int32_t>(size); }

}  // namespace

std::size_t ascii_prefix_length(std::string_view text) {
  // Eight bytes at a time: stored texts are mostly ASCII and run to megabytes.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // A high bit anywhere in the word ends the fast loop. The byte loop below then finds the exact
    // place, and also counts a tail shorter than eight bytes.
    if ((word & kHighBits) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    at += ascii_prefix_length(text.substr(at));
    // decode_utf8_at needs an offset inside the text, so a text that ends in ASCII must stop here.
    if (at == text.size()) return true;
    const DecodedCodePoint decoded = decode_utf8_at(text, at);
    if (!decoded.valid) return false;
    at += decoded.length;
  }
  return true;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  const int32_t length = length_for_icu(text.size());
  if (text.empty() || length < 0) return out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), length, kReplacement, nullptr, &status);
  // Measuring into a null buffer reports an overflow even when all is well, and needed is set all
  // the same.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<std::size_t>(needed));
  // ICU functions return at once when handed a failed status, so the overflow has to be cleared
  // before the second call.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), needed, nullptr, text.data(), length, kReplacement, nullptr, &status);
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  const int32_t length = length_for_icu(text.size());
  if (text.empty() || length < 0) return out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8WithSub(nullptr, 0, &needed, text.data(), length, kReplacement, nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<std::size_t>(needed));
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, nullptr, text.data(), length, kReplacement, nullptr, &status);
  return out;
}

}  // namespace tamber
