// Writing images: PNG (libpng), BMP, and the two Windows resource files the
// theming needs, an icon holding one PNG image and a 32-bit cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/image.h"

namespace tamber {

/// The image as PNG, in its own pixel format.
ImageResult<std::vector<std::uint8_t>> encode_png(const Image& image);

/// The image as a bottom-up BMP: 24-bit without alpha, 32-bit (BGRA) with it.
std::vector<std::uint8_t> encode_bmp(const Image& image);

/// An .ico file of one entry holding the image as PNG; the entry's width and
/// height bytes are 0 for 256 or more, its bit count that of the pixel format.
ImageResult<std::vector<std::uint8_t>> encode_ico(const Image& image);

/// A .cur file of one 32-bit image (BGRA rows bottom up, then an all-zero
/// AND mask) with the given hotspot. The image is converted to RGBA first.
std::vector<std::uint8_t> build_cursor_file(const Image& image, std::uint16_t hotspot_x, std::uint16_t hotspot_y);

}  // namespace tamber
