#include "artwork/bmp_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tamber {
namespace {

void put_u16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put_u32(std::string& out, std::uint32_t value) {
  put_u16(out, value & 0xFFFF);
  put_u16(out, value >> 16);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

}  // namespace

std::uint64_t bmp_file_size(int width, int height) {
  return 54 + static_cast<std::uint64_t>(bmp_row_stride(width)) * static_cast<std::uint64_t>(height);
}

std::string bmp_header(int width, int height) {
  const auto total = static_cast<std::uint32_t>(bmp_file_size(width, height));
  std::string out;
  out.reserve(54);
  out += "BM";
  put_u32(out, total);
  put_u32(out, 0);   // reserved
  put_u32(out, 54);  // offset of the pixels
  put_u32(out, 40);  // BITMAPINFOHEADER
  put_u32(out, static_cast<std::uint32_t>(width));
  put_u32(out, static_cast<std::uint32_t>(height));  // positive: rows run bottom-up
  put_u16(out, 1);                                   // planes
  put_u16(out, 24);                                  // bits per pixel
  put_u32(out, 0);                                   // BI_RGB
  put_u32(out, total - 54);
  put_u32(out, 2835);  // 72 DPI
  put_u32(out, 2835);
  put_u32(out, 0);
  put_u32(out, 0);
  return out;
}

std::expected<void, BmpWriteError> write_bmp_file(const std::filesystem::path& target, const ArtworkBitmap& bitmap) {
  std::filesystem::path partial = target;
  partial += ".partial";
  // The system's reason is kept: a full disk is told apart from a file that cannot be made.
  const auto failed = [&partial](std::string_view what, std::error_code error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return std::unexpected(
        BmpWriteError{error, fmt::format("cannot {} {}: {}", what, partial.string(), error.message())});
  };
  const std::string header = bmp_header(bitmap.width, bitmap.height);
  {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file) return failed("create", last_errno());
    const bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                         std::fwrite(bitmap.rows.data(), 1, bitmap.rows.size(), file.get()) == bitmap.rows.size() &&
                         std::fflush(file.get()) == 0;
    if (!written) {
      const std::error_code error = last_errno();
      file.reset();
      return failed("write", error);
    }
    if (std::fclose(file.release()) != 0) return failed("write", last_errno());
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) return failed("rename into place", error);
  return {};
}

}  // namespace tamber
