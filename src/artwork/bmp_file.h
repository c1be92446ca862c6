// Writing a rendered picture as a standard uncompressed 24-bit BMP file
// (14-byte file header, 40-byte BITMAPINFOHEADER, no palette).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "artwork/artwork_render.h"
#include "core/file_sync.h"
#include "core/result.h"

namespace tamber {

/// The size in bytes of the BMP file of a `width` by `height` picture.
std::uint64_t bmp_file_size(int width, int height);

/// The 54 header bytes of that file.
std::string bmp_header(int width, int height);

/// Writes the file through a staged file in the same folder that is flushed
/// and renamed over `target` only once complete, so `target` never holds half
/// a picture. Fails with app_error_from_io.
Result<void> write_bmp_file(const std::filesystem::path& target, const ArtworkBitmap& bitmap,
                            const FileSync& sync = system_file_sync());

}  // namespace tamber
