/*
 * Writes a rendered bitmap as an uncompressed 24-bit BMP: a 54-byte header built byte by byte,
 * then the pixel rows exactly as they lie in memory. Both go into a staged file, and commit is
 * reached only when both writes succeeded.
 */
#include "artwork/bmp_file.h"

#include "core/staged_file.h"

namespace tamber {
namespace {

// Low byte first, as BMP requires, whatever the machine's own byte order.
void put_u16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put_u32(std::string& out, std::uint32_t value) {
  put_u16(out, value & 0xFFFF);
  put_u16(out, value >> 16);
}

}  // namespace

std::uint64_t bmp_file_size(int width, int height) {
  return 54 + static_cast<std::uint64_t>(bmp_row_stride(width)) * static_cast<std::uint64_t>(height);
}

std::string bmp_header(int width, int height) {
  // Fits 32 bits for rendered artwork: 7680 by 4320 gives 99,532,854 bytes.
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

// The header is built from width and height alone, so rows must hold stride * height bytes.
Result<void> write_bmp_file(const std::filesystem::path& target, const ArtworkBitmap& bitmap, const FileSync& sync) {
  StagedFile staged = TRY(StagedFile::create(target, sync));
  TRY_VOID(staged.write(bmp_header(bitmap.width, bitmap.height)));
  TRY_VOID(staged.write(std::string_view(reinterpret_cast<const char*>(bitmap.rows.data()), bitmap.rows.size())));
  return staged.commit();
}

}  // namespace tamber
