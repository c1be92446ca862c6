/*
 * Holds the pixel-format and size rules that the decoders, resampler and encoders rely on. The
 * channel count gives the step from one pixel to the next in a packed buffer, and the RGBA
 * conversion uses it to walk any source format. The size check works on declared dimensions alone,
 * so it can run before a pixel buffer exists.
 */
#include "imaging/image.h"

#include <fmt/format.h>

namespace tamber {

std::uint32_t channel_count(PixelFormat format) {
  switch (format) {
    case PixelFormat::Grey: return 1;
    case PixelFormat::GreyAlpha: return 2;
    case PixelFormat::Rgb: return 3;
    case PixelFormat::Rgba: return 4;
  }
  return 4;
}

Image to_rgba(const Image& image) {
  if (image.format == PixelFormat::Rgba) return image;
  Image out{image.width, image.height, PixelFormat::Rgba, {}};
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  out.pixels.resize(count * 4);
  const std::uint32_t channels = channel_count(image.format);
  for (std::size_t i = 0; i < count; ++i) {
    // Input and output advance by different steps: pixel 5 of an RGB image starts at byte 15 and
    // lands at byte 20.
    const std::uint8_t* in = &image.pixels[i * channels];
    std::uint8_t* px = &out.pixels[i * 4];
    switch (image.format) {
      case PixelFormat::Grey: px[0] = px[1] = px[2] = in[0]; px[3] = 255; break;
      case PixelFormat::GreyAlpha: px[0] = px[1] = px[2] = in[0]; px[3] = in[1]; break;
      case PixelFormat::Rgb: px[0] = in[0]; px[1] = in[1]; px[2] = in[2]; px[3] = 255; break;
      case PixelFormat::Rgba: break;
    }
  }
  return out;
}

std::expected<void, std::string> check_image_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return std::unexpected(std::string("the image has no pixels"));
  // The side tests come first and short-circuit, so the product is formed only from sides up to
  // 16384 and cannot overflow 64 bits. Both limits are inclusive: 8000 by 8000 is exactly
  // 64,000,000 pixels and passes, while 16384 by 16384 passes the side test but fails on the
  // total.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    return std::unexpected(fmt::format("the image is too large ({} by {} pixels)", width, height));
  }
  return {};
}

}  // namespace tamber
