/*
 * Decodes, encodes, counts and trims UTF-8 held as plain bytes. decode_utf8_at alone judges
 * whether a sequence is valid; the lossy copy, the count and the trimming step through the text by
 * the length it reports. That length is at least 1 even for bad input, which is what makes their
 * loops end.
 */
#include "core/utf8_text.h"

namespace tamber {

DecodedCodePoint decode_utf8_at(std::string_view text, std::size_t offset) {
  const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte_at(offset);
  if (lead < 0x80) return {lead, 1, true};

  // The bounds for the next continuation byte. Some leads narrow them for the first one: E0 and F0
  // raise the lower bound to shut out overlong forms, so E0 80 is refused after one byte.
  std::size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and everything from F5 up cannot start a character, so just
    // this byte is consumed.
    return {kReplacementCharacter, 1, false};
  }

  std::size_t length = 1;
  for (std::size_t seen = 0; seen < needed; ++seen) {
    if (offset + length >= text.size()) return {kReplacementCharacter, length, false};
    const unsigned char next = byte_at(offset + length);
    // The byte that does not fit is left unconsumed, as it may start the next character: E2 82 41
    // gives U+FFFD with length 2, and the next call reads 'A'.
    if (next < lower || next > upper) return {kReplacementCharacter, length, false};
    // Only the first continuation byte can have a narrowed range.
    lower = 0x80;
    upper = 0xBF;
    // Six bits join per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code_point = (code_point << 6) | (next & 0x3F);
    ++length;
  }
  return {code_point, length, true};
}

// The value is not checked, so the caller must pass a scalar value. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string decode_utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedCodePoint decoded = decode_utf8_at(text, i);
    if (decoded.valid) {
      out.append(text.substr(i, decoded.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += decoded.length;
  }
  return out;
}

std::size_t count_scalar_values(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += decode_utf8_at(text, i).length;
  return count;
}

// An invalid sequence counts as text and is kept. The result is a view into the caller's bytes: "
// a b " gives begin 1 and end 4, and a text of white space alone gives an empty view.
std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const DecodedCodePoint decoded = decode_utf8_at(text, begin);
    if (!decoded.valid || !is_unicode_white_space(decoded.code_point)) break;
    begin += decoded.length;
  }
  // Walking forward keeps the decoding aligned; remember where the last
  // non-white-space character ended.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    const DecodedCodePoint decoded = decode_utf8_at(text, i);
    i += decoded.length;
    if (!decoded.valid || !is_unicode_white_space(decoded.code_point)) end = i;
  }
  return text.substr(begin, end - begin);
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  // Bytes of multi-byte characters have the high bit set and so never fall between 'A' and 'Z'.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tamber
