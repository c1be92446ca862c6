// Images in memory: 8 bits a channel, rows top to bottom without padding, in
// the pixel format the file had (grey, grey with alpha, RGB or RGBA). The
// decoders, the resampler and the encoders of this module all use it.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tamber {

enum class PixelFormat : std::uint8_t { Grey, GreyAlpha, Rgb, Rgba };

/// Channels of a pixel format: 1, 2, 3 or 4.
std::uint32_t channel_count(PixelFormat format);

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelFormat format = PixelFormat::Rgba;
  std::vector<std::uint8_t> pixels;  // width × height × channels
  friend bool operator==(const Image&, const Image&) = default;
};

/// An image failure; the text is for logs only.
template <class T>
using ImageResult = std::expected<T, std::string>;

/// The same image as RGBA (grey spreads over red, green and blue; no alpha is opaque).
Image to_rgba(const Image& image);

/// Decoders refuse an image whose header declares more than this many pixels
/// a side, or more than kMaxImagePixels in all, before decoding anything.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = 64ULL * 1000 * 1000;

/// Nothing when the declared size is within the limits; else the reason.
std::expected<void, std::string> check_image_size(std::uint64_t width, std::uint64_t height);

}  // namespace tamber
