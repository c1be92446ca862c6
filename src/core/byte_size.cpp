#include "core/byte_size.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace tamber {

std::string format_byte_size(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  constexpr std::array<std::string_view, 3> kUnits{"KB", "MB", "GB"};
  double value = static_cast<double>(bytes) * (1.0 / 1024.0);
  std::size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < kUnits.size()) {
    value *= 1.0 / 1024.0;
    ++unit;
  }
  // fmt rounds by the exact binary value with ties to even, which is the rule.
  return fmt::format("{:.1f} {}", value, kUnits[unit]);
}

}  // namespace tamber
