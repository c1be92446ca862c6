// PNG through libpng's simplified interface, which keeps libpng's own error
// jumps inside the library.
#include <png.h>

#include <cstring>

#include "imaging/decode.h"
#include "imaging/encode.h"

namespace tamber {
namespace {

// Looks only at the colour and alpha flags, so a palette or 16-bit file maps to the plain 8-bit
// format with the same channels.
PixelFormat pixel_format_of(png_uint_32 format) {
  const bool color = (format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (color) return alpha ? PixelFormat::Rgba : PixelFormat::Rgb;
  return alpha ? PixelFormat::GreyAlpha : PixelFormat::Grey;
}

png_uint_32 png_format_of(PixelFormat format) {
  switch (format) {
    case PixelFormat::Grey: return PNG_FORMAT_GRAY;
    case PixelFormat::GreyAlpha: return PNG_FORMAT_GA;
    case PixelFormat::Rgb: return PNG_FORMAT_RGB;
    case PixelFormat::Rgba: return PNG_FORMAT_RGBA;
  }
  return PNG_FORMAT_RGBA;
}

std::string png_failure(const png_image& image) { return std::string("PNG: ") + image.message; }

}  // namespace

// Checks the size twice: once from the raw header bytes, and again from what libpng parsed, which
// also covers input the first test did not recognise. Only then is the pixel buffer allocated.
ImageResult<Image> decode_png(std::span<const std::uint8_t> bytes) {
  // The header chunk comes first: its size is checked before libpng reads on.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    // PNG stores integers high byte first. An 8-byte signature, a 4-byte chunk length and the
    // 4-byte type put the width at offset 16 and the height at 20, hence the minimum of 24 bytes.
    // Bytes 00 00 01 2C give 256 + 44 = 300.
    const auto big_endian = [&](std::size_t at) {
      return (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
             (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
    };
    if (auto size = check_image_size(big_endian(16), big_endian(20)); !size) return std::unexpected(size.error());
  }
  // The simplified interface requires a zeroed structure with its version set before the first
  // call.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) return std::unexpected(png_failure(png));
  if (auto size = check_image_size(png.width, png.height); !size) {
    // A successful begin leaves libpng holding read state, which the finish call would normally
    // release; leaving early means freeing it here.
    png_image_free(&png);
    return std::unexpected(size.error());
  }
  Image image{png.width, png.height, pixel_format_of(png.format), {}};
  // Palettes and 16-bit samples come out as plain 8-bit channels.
  png.format = png_format_of(image.format);
  // PNG_IMAGE_SIZE is computed from png.format, so the output format has to be set before this
  // line.
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, as Image requires. No background colour is needed
  // because alpha is kept whenever the file has it.
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    const std::string failure = png_failure(png);
    png_image_free(&png);
    return std::unexpected(failure);
  }
  return image;
}

ImageResult<std::vector<std::uint8_t>> encode_png(const Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = png_format_of(image.format);
  // libpng reads as many bytes as the dimensions and format imply, without knowing the vector's
  // length, so a mismatch must stop here.
  if (image.pixels.size() != PNG_IMAGE_SIZE(png)) return std::unexpected(std::string("PNG: pixel buffer size"));
  png_alloc_size_t length = 0;
  // With a null buffer this call only reports the size needed; the second call writes the file
  // into a buffer of that size.
  if (png_image_write_to_memory(&png, nullptr, &length, 0, image.pixels.data(), 0, nullptr) == 0) {
    return std::unexpected(png_failure(png));
  }
  std::vector<std::uint8_t> out(length);
  if (png_image_write_to_memory(&png, out.data(), &length, 0, image.pixels.data(), 0, nullptr) == 0) {
    return std::unexpected(png_failure(png));
  }
  // The second call sets the length to the bytes actually written.
  out.resize(length);
  return out;
}

}  // namespace tamber
