/*
 * Checks cursor and icon files field by field at their byte offsets, and resizing by what it does
 * to flat and striped images. The small readers at the top take little-endian fields out of the
 * encoded bytes, and the PNG inside an icon is decoded again to compare its pixels.
 */
#include "imaging/encode.h"

#include <gtest/gtest.h>

#include "imaging/decode.h"
#include "imaging/resize.h"

namespace tamber {
namespace {

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Bytes are promoted to int before shifting. Only the top one needs the cast: from 128 up,
  // shifted by 24, it would not fit a signed int.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
std::uint16_t u16_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TEST(BuildCursorFile, LaysOutA32By32CursorWithItsHotspot) {
  Image image{32, 32, PixelFormat::Rgba, std::vector<std::uint8_t>(32 * 32 * 4, 0)};
  // Top-left pixel red and opaque; it must land in the last colour row.
  image.pixels[0] = 255;
  image.pixels[3] = 255;
  const auto cur = build_cursor_file(image, 13, 3);
  // 22 bytes of directory, 40 of bitmap header, 32 * 32 * 4 = 4096 of colour and a mask of 32 rows
  // of 4 bytes make 4286.
  ASSERT_EQ(cur.size(), 4286u);
  EXPECT_EQ(u16_at(cur, 0), 0);
  EXPECT_EQ(u16_at(cur, 2), 2);
  EXPECT_EQ(u16_at(cur, 4), 1);
  EXPECT_EQ(cur[6], 32);
  EXPECT_EQ(cur[7], 32);
  // In a cursor these two fields hold the hotspot; an icon keeps planes and bit depth there.
  EXPECT_EQ(u16_at(cur, 10), 13);
  EXPECT_EQ(u16_at(cur, 12), 3);
  EXPECT_EQ(u32_at(cur, 14), 4264u);
  EXPECT_EQ(u32_at(cur, 18), 22u);
  EXPECT_EQ(u32_at(cur, 22), 40u);
  EXPECT_EQ(u32_at(cur, 26), 32u);
  // The height is doubled because it counts the colour rows and the mask rows together.
  EXPECT_EQ(u32_at(cur, 30), 64u);
  EXPECT_EQ(u16_at(cur, 34), 1);
  EXPECT_EQ(u16_at(cur, 36), 32);
  // Rows are stored bottom-up, so the top row follows the 31 others after the 62 header bytes.
  const std::size_t top_row = 62 + 31 * 32 * 4;
  EXPECT_EQ((std::vector<std::uint8_t>(cur.begin() + top_row, cur.begin() + top_row + 4)),
            (std::vector<std::uint8_t>{0, 0, 255, 255}));  // blue, green, red, alpha
  // The mask stays zero although nearly all pixels are transparent: the alpha channel alone
  // carries that.
  for (std::size_t i = 62 + 32 * 32 * 4; i < cur.size(); ++i) ASSERT_EQ(cur[i], 0) << i;
}

TEST(EncodeIco, HoldsOnePngEntryInTheImagesOwnFormat) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    PixelFormat format;
    std::uint8_t width_byte;
    std::uint8_t height_byte;
    std::uint16_t bits;
  };
  // A side of 256 does not fit a byte and is written as 0. The bit count is eight per channel.
  constexpr Case kCases[] = {{256, 128, PixelFormat::Rgba, 0, 128, 32},
                             {16, 256, PixelFormat::Rgb, 16, 0, 24},
                             {3, 2, PixelFormat::Grey, 3, 2, 8}};
  for (const Case& c : kCases) {
    const Image image{c.width, c.height, c.format,
                      std::vector<std::uint8_t>(std::size_t{c.width} * c.height * channel_count(c.format), 90)};
    const auto ico = encode_ico(image).value();
    EXPECT_EQ(u16_at(ico, 2), 1);
    EXPECT_EQ(u16_at(ico, 4), 1);
    EXPECT_EQ(ico[6], c.width_byte);
    EXPECT_EQ(ico[7], c.height_byte);
    EXPECT_EQ(u16_at(ico, 10), 0);
    EXPECT_EQ(u16_at(ico, 12), c.bits);
    EXPECT_EQ(u32_at(ico, 14), ico.size() - 22);
    EXPECT_EQ(u32_at(ico, 18), 22u);
    EXPECT_EQ(decode_png(std::vector<std::uint8_t>(ico.begin() + 22, ico.end())), image);
  }
}

TEST(ResizeLanczos3, KeepsAFlatImageFlatAndHitsTheSize) {
  const Image flat{64, 48, PixelFormat::Rgba, std::vector<std::uint8_t>(64 * 48 * 4, 200)};
  for (const auto& [w, h] : {std::pair{32u, 32u}, std::pair{100u, 7u}, std::pair{1u, 1u}}) {
    const Image out = resize_lanczos3(flat, w, h);
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    // The filter weights must add up to one, at the edges too, or 200 would drift.
    EXPECT_EQ(out.pixels, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 200));
  }
}

TEST(ResizeLanczos3, ShrinkingAveragesStripes) {
  Image stripes{64, 2, PixelFormat::Grey, {}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 64; ++x) stripes.pixels.push_back(x % 2 == 0 ? 0 : 254);
  }
  const Image out = resize_lanczos3(stripes, 8, 1);
  // Without a filter widened for shrinking, whole stripes would survive (0 or 254).
  for (const std::uint8_t v : out.pixels) EXPECT_NEAR(v, 127, 6);
}

TEST(FitWithin, KeepsTheAspectRatio) {
  EXPECT_EQ(fit_within(512, 256, 256), (std::pair<std::uint32_t, std::uint32_t>{256, 128}));
  // The longer side is brought to the limit even when that enlarges: 100 by 50 grows by 2.56.
  EXPECT_EQ(fit_within(100, 50, 256), (std::pair<std::uint32_t, std::uint32_t>{256, 128}));
  // The short side would be 0.0256, so it is held at 1.
  EXPECT_EQ(fit_within(10000, 1, 256), (std::pair<std::uint32_t, std::uint32_t>{256, 1}));
}

}  // namespace
}  // namespace tamber
