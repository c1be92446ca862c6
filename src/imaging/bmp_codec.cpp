// BMP, read and written by our own code: the headers of every Windows version
// (core, info, V4, V5), 1/4/8-bit palettes, 16/24/32-bit pixels with or
// without bit-field masks. Compressed (RLE, JPEG, PNG) bitmaps are refused.
#include <array>
#include <bit>
#include <optional>

#include "imaging/decode.h"
#include "imaging/encode.h"

namespace tamber {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Reads little-endian numbers byte by byte, whatever the host's byte order or the alignment. The
// readers do not check bounds: `has` must have covered the range first.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t length) const {
    // Subtracting after the first test avoids the wrap-around that offset + length could have with
    // huge values from a file.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
  }
  std::uint8_t u8(std::size_t at) const { return bytes_[at]; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// One colour channel held under a bit mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds where the channel starts and how wide it is: 0x03E0 gives shift 5 and 5 bits. A zero
  // mask leaves 0 bits, which means the channel is absent.
  static Channel of(std::uint32_t mask) {
    if (mask == 0) return Channel{};
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    return Channel{mask, shift, bits};
  }
  std::uint8_t read(std::uint32_t pixel) const {
    // Without this, an absent channel would have a maximum of 0 and divide by it below.
    if (bits == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> shift;
    // A shift by 32 is undefined for a 32-bit value, so a full-width mask gets its maximum spelled
    // out.
    const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
    // Adding half the maximum rounds to nearest: in 5 bits, 16 becomes (16 * 255 + 15) / 31 = 132,
    // and 31 becomes 255. The product needs 64 bits for wide channels.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) * 255 + max / 2) / max);
  }
};

using Fail = std::unexpected<std::string>;

}  // namespace

ImageResult<Image> decode_bmp(std::span<const std::uint8_t> raw) {
  const Bytes in(raw);
  // 18 bytes hold the 14-byte file header and the size field that opens the next header, which is
  // all that is read before that size is checked.
  if (!in.has(0, 18) || in.u8(0) != 'B' || in.u8(1) != 'M') return Fail("BMP: not a bitmap");
  const std::uint32_t data_offset = in.u32(10);
  const std::uint32_t header_size = in.u32(14);
  if (header_size != 12 && header_size < 40) return Fail("BMP: unknown header");
  // Covers the fixed header fields read below: the core header ends at byte 26, and the longer
  // ones reach at least byte 54.
  if (!in.has(14, header_size)) return Fail("BMP: truncated header");

  // 64 bits let the most negative 32-bit height be negated below without overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colors_used = 0;
  std::size_t palette_entry = 4;
  // The core header has 16-bit unsigned sizes, no compression field and palette entries of three
  // bytes instead of four.
  if (header_size == 12) {
    width = in.u16(18);
    height = in.u16(20);
    bpp = in.u16(24);
    palette_entry = 3;
  } else {
    width = static_cast<std::int32_t>(in.u32(18));
    height = static_cast<std::int32_t>(in.u32(22));
    bpp = in.u16(28);
    compression = in.u32(30);
    colors_used = in.u32(46);
  }
  // A negative height means the first stored row is the top one; otherwise rows are stored from
  // the bottom up.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0) return Fail("BMP: the image has no pixels");
  if (auto size = check_image_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)); !size) {
    return Fail(size.error());
  }
  if (compression != kBiRgb && compression != kBiBitfields && compression != kBiAlphaBitfields) {
    return Fail("BMP: compressed bitmaps are not supported");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Fail("BMP: unsupported depth");

  // The masks: inside a V2+ header, or just after a 40-byte one.
  std::array<std::uint32_t, 4> masks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  // Defaults for plain RGB: 5 bits a channel at 16 bits a pixel, 8 bits otherwise. The alpha mask
  // is 0, so the fourth byte of a plain 32-bit pixel is ignored.
  if (bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
  std::size_t after_header = 14 + static_cast<std::size_t>(header_size);
  if (compression != kBiRgb) {
    if (bpp != 16 && bpp != 32) return Fail("BMP: bit fields need 16 or 32 bits a pixel");
    const std::size_t count = compression == kBiAlphaBitfields ? 4 : 3;
    // Headers of 52 bytes or more contain the masks at byte 54. After a 40-byte header they also
    // start at 54, but as extra data behind it.
    const std::size_t at = header_size >= 52 ? 54 : after_header;
    if (!in.has(at, count * 4)) return Fail("BMP: truncated masks");
    masks = {in.u32(at), in.u32(at + 4), in.u32(at + 8), count == 4 ? in.u32(at + 12) : 0};
    // From 56 bytes on the header has its own alpha mask, which is used even when the compression
    // value promises only three masks.
    if (header_size >= 56) masks[3] = in.u32(66);
    if (header_size == 40) after_header += count * 4;
  }

  std::vector<std::array<std::uint8_t, 3>> palette;
  if (bpp <= 8) {
    const std::size_t most = std::size_t{1} << bpp;
    // A count of 0 means a full palette, 16 entries at 4 bits. A larger count than the depth can
    // index is cut to that number.
    std::size_t count = colors_used == 0 ? most : std::min<std::size_t>(colors_used, most);
    if (!in.has(after_header, count * palette_entry)) return Fail("BMP: truncated palette");
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = after_header + i * palette_entry;
      // Entries are stored blue, green, red; the palette keeps them as red, green, blue.
      palette.push_back({in.u8(at + 2), in.u8(at + 1), in.u8(at)});
    }
  }

  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, giving (72 + 31) / 32
  // * 4 = 12 bytes.
  const std::size_t stride = (w * bpp + 31) / 32 * 4;
  // This one check covers the unchecked reads of the pixel loop, padding of the last row included.
  if (!in.has(data_offset, stride * h)) return Fail("BMP: truncated pixel data");

  const Channel red = Channel::of(masks[0]);
  const Channel green = Channel::of(masks[1]);
  const Channel blue = Channel::of(masks[2]);
  const Channel alpha = Channel::of(masks[3]);
  const bool has_alpha = bpp >= 16 && alpha.bits > 0;
  Image image{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), has_alpha ? PixelFormat::Rgba : PixelFormat::Rgb,
              {}};
  const std::size_t channels = has_alpha ? 4 : 3;
  image.pixels.resize(w * h * channels);
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t row = data_offset + (top_down ? y : h - 1 - y) * stride;
    std::uint8_t* out = &image.pixels[y * w * channels];
    for (std::size_t x = 0; x < w; ++x, out += channels) {
      if (bpp <= 8) {
        const std::size_t bit = x * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 5 shifts by 2.
        const std::uint32_t index = (in.u8(row + bit / 8) >> (8 - bpp - bit % 8)) & ((1U << bpp) - 1);
        // A short palette can leave an index without an entry; such a pixel turns black.
        const auto color = index < palette.size() ? palette[index] : std::array<std::uint8_t, 3>{0, 0, 0};
        out[0] = color[0];
        out[1] = color[1];
        out[2] = color[2];
        continue;
      }
      std::uint32_t pixel = 0;
      if (bpp == 16) pixel = in.u16(row + x * 2);
      // Blue comes first in the file and lands in the low byte, which matches the default masks.
      if (bpp == 24) pixel = in.u8(row + x * 3) | (in.u8(row + x * 3 + 1) << 8) | (in.u8(row + x * 3 + 2) << 16);
      if (bpp == 32) pixel = in.u32(row + x * 4);
      out[0] = red.read(pixel);
      out[1] = green.read(pixel);
      out[2] = blue.read(pixel);
      if (has_alpha) out[3] = alpha.read(pixel);
    }
  }
  return image;
}

std::vector<std::uint8_t> encode_bmp(const Image& source) {
  const bool alpha = source.format == PixelFormat::Rgba || source.format == PixelFormat::GreyAlpha;
  // Four bytes a pixel whatever the source format, so the loop below needs a single layout; alpha
  // is dropped there when the source had none.
  const Image image = to_rgba(source);
  const std::uint32_t bpp = alpha ? 32 : 24;
  const std::size_t stride = (static_cast<std::size_t>(image.width) * bpp + 31) / 32 * 4;
  const std::uint32_t header = alpha ? 108 : 40;  // a V4 header names the alpha mask
  const std::size_t offset = 14 + header;
  // Zero-filled, so row padding and header fields not set below, such as the palette count, are
  // already right.
  std::vector<std::uint8_t> out(offset + stride * image.height, 0);
  const auto put16 = [&](std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, static_cast<std::uint32_t>(offset));
  put32(14, header);
  put32(18, image.width);
  // Positive, so readers expect the bottom row first, as the loop below writes it.
  put32(22, image.height);
  put16(26, 1);
  put16(28, bpp);
  put32(30, alpha ? kBiBitfields : kBiRgb);
  put32(34, static_cast<std::uint32_t>(stride * image.height));
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);
  if (alpha) {
    // These masks describe the byte order blue, green, red, alpha written below; decode_bmp finds
    // them at the same offsets.
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(70, 0x73524742);  // 'sRGB'
  }
  for (std::size_t y = 0; y < image.height; ++y) {
    std::size_t at = offset + (image.height - 1 - y) * stride;
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t* px = &image.pixels[(y * image.width + x) * 4];
      out[at++] = px[2];
      out[at++] = px[1];
      out[at++] = px[0];
      if (alpha) out[at++] = px[3];
    }
  }
  return out;
}

}  // namespace tamber
