// Resampling with the three-lobe Lanczos filter, separable (rows, then
// columns), widened when shrinking so every source pixel contributes.
#pragma once

#include <cstdint>

#include "imaging/image.h"

namespace tamber {

/// The image at exactly `width` by `height` (each at least 1), same pixel
/// format; channels are filtered independently.
Image resize_lanczos3(const Image& image, std::uint32_t width, std::uint32_t height);

/// The size that fits inside `box` by `box`, aspect kept: each side times
/// min(box / width, box / height), rounded, at least 1.
std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t box);

}  // namespace tamber
