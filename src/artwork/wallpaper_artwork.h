// Generated artwork as a wallpaper file: the name a rendered wallpaper is kept
// under (a digest of the prefix, the artwork and the requested size), rendering a
// spec into that file, and the cache step an install takes (reuse a complete
// file of that name, else render it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_sync.h"
#include "core/result.h"
#include "manifest/model.h"

namespace tamber {

/// "<prefix>-<hex>.bmp", the hex being the first 8 bytes of a SHA-256 of the
/// prefix, the artwork's compact JSON, the size as requested (before clamping)
/// and the renderer's rule text, so pictures of an older renderer are not reused.
std::string artwork_cache_key(std::string_view prefix, const ArtworkSpec& spec, std::uint32_t width,
                              std::uint32_t height);

/// Renders `spec` at the size (clamped to 64..7680 by 64..4320) into a 24-bit
/// BMP at `target`, creating its folder. Answers `target`. Fails with a file
/// error when the folder cannot be made, and with Filesystem "An image in this
/// pack could not be decoded." when the file cannot be written (the disk is
/// full: that error).
Result<std::filesystem::path> prepare_wallpaper_image(const ArtworkSpec& spec, std::uint32_t width,
                                                      std::uint32_t height, const std::filesystem::path& target,
                                                      const FileSync& sync = system_file_sync());

/// The rendered wallpaper for `spec` at the screen size, kept in
/// `wallpapers_folder` under artwork_cache_key(prefix, ...). A file of that
/// name is reused only when it has the exact size of the picture's BMP;
/// anything else there (a file cut short before this renderer wrote files
/// whole) is rendered again.
Result<std::filesystem::path> rendered_wallpaper(const std::filesystem::path& wallpapers_folder,
                                                 std::string_view prefix, const ArtworkSpec& spec, std::uint32_t width,
                                                 std::uint32_t height, const FileSync& sync = system_file_sync());

}  // namespace tamber
