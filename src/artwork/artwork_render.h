// Rendering an ArtworkSpec into pixels: the gradient, the pattern in accent
// colours and the vignette, all in 32-bit floating point so that a spec gives
// the same bytes on every machine (this folder is compiled without fused
// multiply-add contraction). Rows are independent and rendered on all cores;
// the result does not depend on how many.
#pragma once

#include <cstdint>
#include <vector>

#include "manifest/model.h"

namespace tamber {

/// Sizes outside 64..7680 by 64..4320 are clamped to that range.
struct ArtworkSize {
  int width = 0;
  int height = 0;
};
ArtworkSize clamp_artwork_size(std::uint32_t width, std::uint32_t height);

/// Pixels in the order of a 24-bit bottom-up BMP: rows from the bottom of the
/// picture, blue-green-red bytes, each row padded to a multiple of 4 bytes.
struct ArtworkBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rows;
};
std::size_t bmp_row_stride(int width);

ArtworkBitmap render_artwork(const ArtworkSpec& spec, std::uint32_t width, std::uint32_t height);

}  // namespace tamber
