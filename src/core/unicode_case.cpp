#include "core/unicode_case.h"

#include <climits>

#include <unicode/ustring.h>

#include "core/utf.h"
#include "core/utf8_text.h"

namespace tamber {
namespace {

bool is_ascii(std::string_view text) { return ascii_prefix_length(text) == text.size(); }

}  // namespace

std::string unicode_lowercase(std::string_view text) {
  // Most catalogue texts are ASCII, where the full mapping is the plain one;
  // the fast path keeps searching a large catalogue cheap.
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }

  const std::u16string wide = utf8_to_utf16(text);
  if (wide.size() > INT32_MAX / 4) return utf16_to_utf8(wide);
  const auto length = static_cast<int32_t>(wide.size());
  // Full lower-casing can lengthen a text (one unit may become three).
  std::u16string lowered(wide.size() + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), wide.data(), length, "",
                                &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    lowered.assign(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    needed = u_strToLower(lowered.data(), needed, wide.data(), length, "", &status);
  }
  if (U_FAILURE(status)) return utf16_to_utf8(wide);
  lowered.resize(static_cast<std::size_t>(needed));
  return utf16_to_utf8(lowered);
}

std::string lowercase_first_letter(std::string_view text) {
  if (text.empty()) return std::string();
  const std::size_t first = decode_utf8_at(text, 0).length;
  return unicode_lowercase(text.substr(0, first)) + std::string(text.substr(first));
}

}  // namespace tamber
