// The two Windows resource files the theming writes: an icon holding one PNG
// image, and a 32-bit cursor with its AND mask.
#include "imaging/encode.h"

namespace tamber {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A directory entry stores sizes in one byte, 0 standing for 256 (or more).
std::uint8_t size_byte(std::uint32_t size) { return size >= 256 ? 0 : static_cast<std::uint8_t>(size); }

}  // namespace

ImageResult<std::vector<std::uint8_t>> encode_ico(const Image& image) {
  auto png = encode_png(image);
  if (!png) return std::unexpected(std::move(png).error());
  std::vector<std::uint8_t> out;
  out.reserve(22 + png->size());
  put16(out, 0);  // reserved
  put16(out, 1);  // icon
  put16(out, 1);  // one image
  out.push_back(size_byte(image.width));
  out.push_back(size_byte(image.height));
  out.push_back(0);  // colour count
  out.push_back(0);  // reserved
  put16(out, 0);     // planes
  put16(out, channel_count(image.format) * 8);
  put32(out, static_cast<std::uint32_t>(png->size()));
  put32(out, 22);
  out.insert(out.end(), png->begin(), png->end());
  return out;
}

std::vector<std::uint8_t> build_cursor_file(const Image& source, std::uint16_t hotspot_x, std::uint16_t hotspot_y) {
  const Image image = to_rgba(source);
  const std::uint32_t width = image.width;
  const std::uint32_t height = image.height;
  // One mask bit a pixel, each row a whole number of 32-bit words.
  const std::uint32_t mask_stride = (width + 31) / 8 / 4 * 4;
  const std::uint32_t data_size = (width * 4 + mask_stride) * height;
  std::vector<std::uint8_t> out;
  out.reserve(62 + data_size);
  put16(out, 0);  // reserved
  put16(out, 2);  // cursor
  put16(out, 1);  // one image
  out.push_back(size_byte(width));
  out.push_back(size_byte(height));
  out.push_back(0);
  out.push_back(0);
  put16(out, hotspot_x);
  put16(out, hotspot_y);
  put32(out, 40 + data_size);
  put32(out, 22);
  // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
  put32(out, 40);
  put32(out, width);
  put32(out, height * 2);
  put16(out, 1);
  put16(out, 32);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (std::uint32_t row = height; row-- > 0;) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* px = &image.pixels[(static_cast<std::size_t>(row) * width + x) * 4];
      out.push_back(px[2]);
      out.push_back(px[1]);
      out.push_back(px[0]);
      out.push_back(px[3]);
    }
  }
  out.resize(out.size() + static_cast<std::size_t>(mask_stride) * height, 0);
  return out;
}

}  // namespace tamber
