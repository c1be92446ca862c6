#include "core/byte_size.h"

#include <array>
#include <charconv>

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
  // to_chars rounds by the exact binary value, ties to even, which is the
  // rule; unlike printf it ignores the process locale, which the desktop
  // toolkit sets from the user's environment (a German one would write "1,5").
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return fmt::format("{} {}", std::string_view(text, static_cast<std::size_t>(written.ptr - text)), kUnits[unit]);
}

}  // namespace tamber
