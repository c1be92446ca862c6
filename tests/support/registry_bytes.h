// Registry text as Windows stores it, for tests: UTF-16 little-endian units
// followed by one zero unit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tamber::testing {

inline std::vector<std::uint8_t> registry_text_bytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

}  // namespace tamber::testing
