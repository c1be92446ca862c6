#include "core/byte_size.h"

#include <array>
#include <cstdio>

#include <fmt/format.h>

namespace tamber {

std::string format_byte_size(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  static constexpr std::array<const char*, 3> kUnits{"KB", "MB", "GB"};
  constexpr double kStep = 1.0 / 1024.0;
  double value = static_cast<double>(bytes) * kStep;
  std::size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < kUnits.size()) {
    value *= kStep;
    ++unit;
  }
  // printf rounds by the exact binary value, ties to even, which is the rule.
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace tamber
