/*
 * Picks a decoder by file extension, never by content, and passes the bytes to it. Loading from
 * disk checks the extension and the size before reading anything, and reports failures as error
 * text. A PNG named .bmp therefore reaches the BMP decoder and is refused there.
 */
#include "imaging/decode.h"

#include <fstream>
#include <vector>

namespace tamber {
namespace {
// Pack files are size-checked long before they get here; this only keeps a
// stray huge file from being read whole.
constexpr std::uintmax_t kMaxImageFileBytes = 256ULL * 1024 * 1024;
}  // namespace

// Expects lower case without the dot; the file loader below prepares its extension that way.
std::optional<ImageFormat> image_format_for_extension(std::string_view extension) {
  if (extension == "png") return ImageFormat::Png;
  if (extension == "jpg" || extension == "jpeg") return ImageFormat::Jpeg;
  if (extension == "webp") return ImageFormat::Webp;
  if (extension == "bmp") return ImageFormat::Bmp;
  return std::nullopt;
}

ImageResult<Image> decode_image(std::span<const std::uint8_t> bytes, ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return decode_png(bytes);
    case ImageFormat::Jpeg: return decode_jpeg(bytes);
    case ImageFormat::Webp: return decode_webp(bytes);
    case ImageFormat::Bmp: return decode_bmp(bytes);
  }
  // Reached only by a value outside the listed formats.
  return std::unexpected(std::string("unknown image format"));
}

ImageResult<Image> decode_image_file(const std::filesystem::path& file) {
  // u8string: on Windows string() would throw for a name outside the ANSI code page.
  const std::u8string wide_extension = file.extension().u8string();
  std::string extension(wide_extension.begin(), wide_extension.end());
  // The extension comes with its dot, or empty when there is none; an empty one matches no format.
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto format = image_format_for_extension(extension);
  if (!format) return std::unexpected("not an image type that can be decoded: ." + extension);
  std::error_code error;
  // With an error code, a missing file gives an error result instead of an exception.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::unexpected("the image cannot be read: " + error.message());
  if (size > kMaxImageFileBytes) return std::unexpected(std::string("the image file is too large"));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A file that shrank since its size was taken makes the read fall short and fail, so no
  // half-filled buffer is decoded.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::unexpected(std::string("the image cannot be read"));
  }
  return decode_image(bytes, *format);
}

}  // namespace tamber
