// Writing a rendered picture as a standard uncompressed 24-bit BMP file
// (14-byte file header, 40-byte BITMAPINFOHEADER, no palette).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "artwork/artwork_render.h"
#include "core/result.h"

namespace tamber {

/// The size in bytes of the BMP file of a `width` by `height` picture.
std::uint64_t bmp_file_size(int width, int height);

/// The 54 header bytes of that file.
std::string bmp_header(int width, int height);

/// Why a BMP file could not be written: the system's error and a description
/// naming the file.
struct BmpWriteError {
  std::error_code error;
  std::string description;
};

/// Writes the file through a temporary file in the same folder that is renamed
/// over `target` only once complete, so `target` never holds half a picture.
std::expected<void, BmpWriteError> write_bmp_file(const std::filesystem::path& target, const ArtworkBitmap& bitmap);

}  // namespace tamber
