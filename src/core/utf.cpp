#include "core/utf.h"

#include <climits>

#include <unicode/ustring.h>

namespace tamber {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

int32_t length_for_icu(std::size_t size) { return size > INT32_MAX ? -2 : static_cast<int32_t>(size); }

}  // namespace

bool is_valid_utf8(std::string_view text) {
  if (text.empty()) return true;
  const int32_t length = length_for_icu(text.size());
  if (length < 0) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8(nullptr, 0, &needed, text.data(), length, &status);
  return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  const int32_t length = length_for_icu(text.size());
  if (text.empty() || length < 0) return out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), length, kReplacement, nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<std::size_t>(needed));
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
