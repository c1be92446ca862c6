// Float-to-integer conversions that are defined for every input. A plain cast
// of NaN or of a value outside the target's range is undefined behaviour, and
// artwork values come from pack files, so every such conversion goes through here.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tamber {

/// The value truncated towards zero; NaN gives 0, values beyond the range the nearest limit.
inline std::int32_t saturating_i32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

/// A channel 0..1 as a byte, rounded half away from zero; NaN gives 0.
inline std::uint8_t saturating_channel_byte(float channel) {
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::round(channel * 255.0f));
}

}  // namespace tamber
