// Decoding image files: PNG (libpng), JPEG (libjpeg-turbo), WebP (libwebp)
// and BMP (our own reader), chosen by the file's extension. Every decoder
// reads the declared size first and refuses an image over the pixel limits of
// image.h before it allocates or decodes pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/image.h"

namespace tamber {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp, Bmp };

/// png, jpg, jpeg, webp, bmp (lower-case, without the dot); nothing otherwise.
std::optional<ImageFormat> image_format_for_extension(std::string_view extension);

ImageResult<Image> decode_png(std::span<const std::uint8_t> bytes);
ImageResult<Image> decode_jpeg(std::span<const std::uint8_t> bytes);
ImageResult<Image> decode_webp(std::span<const std::uint8_t> bytes);
ImageResult<Image> decode_bmp(std::span<const std::uint8_t> bytes);
ImageResult<Image> decode_image(std::span<const std::uint8_t> bytes, ImageFormat format);

/// Reads and decodes a file by its extension (any letter case).
ImageResult<Image> decode_image_file(const std::filesystem::path& file);

}  // namespace tamber
