// WebP through libwebp: still images only (an animation has no single frame
// to take).
#include <webp/decode.h>

#include "imaging/decode.h"

namespace tamber {

// Works from the parsed features first, so animation and size are rejected before the pixel buffer
// is allocated.
ImageResult<Image> decode_webp(std::span<const std::uint8_t> bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
    return std::unexpected(std::string("WebP: not a WebP image"));
  }
  if (features.has_animation) return std::unexpected(std::string("WebP: animated images are not supported"));
  if (auto size = check_image_size(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height));
      !size) {
    return std::unexpected(size.error());
  }
  // WebP has no grey output here: the result is RGBA or RGB depending on the alpha flag, and the
  // same flag must pick the matching decode call below.
  Image image{static_cast<std::uint32_t>(features.width), static_cast<std::uint32_t>(features.height),
              features.has_alpha ? PixelFormat::Rgba : PixelFormat::Rgb, {}};
  // Rows are packed, so 100 RGB pixels take 300 bytes.
  const std::size_t stride = static_cast<std::size_t>(image.width) * channel_count(image.format);
  image.pixels.resize(stride * image.height);
  // libwebp writes straight into the image's own buffer, bounded by the size passed, and returns
  // null on failure. The pointer is therefore only tested, never freed.
  const auto* decoded =
      features.has_alpha
          ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(), static_cast<int>(stride))
          : WebPDecodeRGBInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(), static_cast<int>(stride));
  if (decoded == nullptr) return std::unexpected(std::string("WebP: the image data is damaged"));
  return image;
}

}  // namespace tamber
