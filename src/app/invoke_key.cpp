/*
 * Makes a secret and checks it: new_invoke_key fills a buffer from the random source it is handed,
 * turns it into text with z85_encode and wipes the raw bytes, and invoke_key_matches later
 * compares a presented text with the expected one.
 */
#include "app/invoke_key.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace tamber {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t value = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                          (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    char group[5];
    // The remainder gives the lowest digit first, so the group is filled from its end: the value
    // 86 becomes "00011". Five digits are enough because 85^5 exceeds 2^32.
    for (int digit = 4; digit >= 0; --digit) {
      group[digit] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    text.append(group, sizeof group);
  }
  return text;
}

RandomSource system_random_source() {
  return [](std::span<std::uint8_t> buffer) {
    return RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) == 1;
  };
}

Result<std::string> new_invoke_key(const RandomSource& random) {
  std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
  if (!random(bytes)) {
    return fail(new_app_error(ErrorCode::Internal, "The system's random source did not answer."));
  }
  std::string key = z85_encode(bytes);
  // A plain memset on a buffer that is about to go out of scope may be optimised away; this call
  // is not.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return key;
}

bool invoke_key_matches(std::string_view expected, std::string_view presented) {
  // The length is no secret (every key has 20 characters); the content is.
  if (expected.empty() || expected.size() != presented.size()) return false;
  return CRYPTO_memcmp(expected.data(), presented.data(), expected.size()) == 0;
}

}  // namespace tamber
