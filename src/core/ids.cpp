/*
 * Makes identifiers in UUID text form, either from 16 random bytes passed through the formatter or
 * from an atomic counter, which keeps concurrent calls from drawing the same number.
 */
#include "core/ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <openssl/rand.h>

namespace tamber {

std::string format_uuid_v4(const std::uint8_t (&raw)[16]) {
  std::uint8_t bytes[16];
  std::copy(std::begin(raw), std::end(raw), bytes);
  // Only the marked bits change: 0xFF becomes 0x4F in byte 6 and 0xBF in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

std::string RandomIdSource::new_id() {
  std::uint8_t bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::fputs("Tamber: the system's random source failed.\n", stderr);
    std::abort();
  }
  return format_uuid_v4(bytes);
}

std::string SequenceIdSource::new_id() {
  return fmt::format("00000000-0000-4000-8000-{:012x}", next_.fetch_add(1));
}

}  // namespace tamber
