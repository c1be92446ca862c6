/*
 * Makes small images in memory, encodes them with the project's own encoders, libjpeg, libwebp or
 * by hand, and checks that the decoders return the same pixels or refuse the bytes. Lossless
 * formats are compared as whole images, JPEG within a tolerance. The refusal tests alter or cut
 * encoded bytes, or write a header with no pixels behind it, so that one particular check in a
 * decoder has to catch the problem.
 */
#include "imaging/decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

#include "imaging/encode.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

// Pixels run row by row from the top with channels side by side. The steps differ for column, row
// and channel, so a swap of any of them changes the result: in Rgb, the pixel at x 2, y 1 holds
// 17, 67 and 117.
Image gradient(std::uint32_t width, std::uint32_t height, PixelFormat format) {
  Image image{width, height, format, {}};
  const std::uint32_t channels = channel_count(format);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (std::uint32_t c = 0; c < channels; ++c) image.pixels.push_back(static_cast<std::uint8_t>(x * 7 + y * 3 + c * 50));
    }
  }
  return image;
}

// The image must be Rgb, because the row length and the component count are fixed at three bytes a
// pixel. The standard libjpeg error handler ends the process on a fatal error, so there is no
// failure to return.
std::vector<std::uint8_t> encode_jpeg(const Image& image) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as it grows. The pointer and size are final
  // only after jpeg_finish_compress, and the caller must release the memory with free.
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
  // defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows as non-const pointers but only reads them here. Writing a row advances
    // next_scanline, which is what ends the loop.
    auto* row = const_cast<JSAMPROW>(&image.pixels[info.next_scanline * image.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(memory, memory + size);
  jpeg_destroy_compress(&info);
  std::free(memory);
  return out;
}

// A PNG of nothing but its signature and a header declaring this size.
std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height) {
  // After the eight signature bytes comes the big-endian length of the header data, 13: four bytes
  // each for width and height, and five more.
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  std::vector<std::uint8_t> chunk{'I', 'H', 'D', 'R'};
  for (const std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // Eight bits a channel, colour type 6 (RGBA), then default compression and filtering and no
  // interlacing.
  for (const std::uint8_t b : {8, 6, 0, 0, 0}) chunk.push_back(b);
  // A PNG checksum covers the chunk type and data but not the length. It has to be right here, or
  // a decoder could refuse the header for its checksum instead of its size.
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  out.insert(out.end(), chunk.begin(), chunk.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
  return out;
}

TEST(DecodePng, RoundTripsEveryPixelFormat) {
  for (const PixelFormat format : {PixelFormat::Grey, PixelFormat::GreyAlpha, PixelFormat::Rgb, PixelFormat::Rgba}) {
    SCOPED_TRACE(static_cast<int>(format));
    const Image image = gradient(13, 7, format);
    auto png = encode_png(image);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(decode_png(*png), image);
  }
}

TEST(DecodeJpeg, DecodesRgbCloseToTheOriginal) {
  // The largest value at this size is 15 * 7 + 7 * 3 + 100 = 226, so nothing wraps past 255 and
  // there are no sharp edges for JPEG to blur beyond the tolerance.
  const Image image = gradient(16, 8, PixelFormat::Rgb);
  auto decoded = decode_jpeg(encode_jpeg(image));
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_EQ(decoded->width, 16u);
  EXPECT_EQ(decoded->height, 8u);
  EXPECT_EQ(decoded->format, PixelFormat::Rgb);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    EXPECT_NEAR(decoded->pixels[i], image.pixels[i], 12) << i;
  }
}

TEST(DecodeWebp, DecodesLosslessWithAlpha) {
  const Image image = gradient(9, 5, PixelFormat::Rgba);
  std::uint8_t* output = nullptr;
  // The stride is in bytes, 9 * 4. By default libwebp may change the colour of fully transparent
  // pixels, but alpha here runs from 150 to 218, so an exact comparison holds.
  const std::size_t size = WebPEncodeLosslessRGBA(image.pixels.data(), 9, 5, 9 * 4, &output);
  ASSERT_GT(size, 0u);
  const std::vector<std::uint8_t> bytes(output, output + size);
  WebPFree(output);
  EXPECT_EQ(decode_webp(bytes), image);
}

TEST(DecodeBmp, RoundTripsWithAndWithoutAlpha) {
  for (const PixelFormat format : {PixelFormat::Rgb, PixelFormat::Rgba}) {
    // An Rgb row is 15 bytes and is padded to 16; an Rgba row is 20 and needs no padding.
    const Image image = gradient(5, 3, format);  // odd width: rows are padded
    EXPECT_EQ(decode_bmp(encode_bmp(image)), image);
  }
}

TEST(DecodeBmp, ReadsPalettesAndTopDownRows) {
  // 2 by 2, 1 bit a pixel, top-down (negative height), palette black and white.
  std::vector<std::uint8_t> bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0};
  // Pixel data is declared at offset 62: 14 and 40 bytes of headers, then two palette entries of
  // four bytes. The height 0xFFFFFFFE is -2. Zeros fill the header up to byte 54, where the
  // palette starts.
  bmp.resize(54, 0);
  for (const std::uint8_t b : {0, 0, 0, 0, 255, 255, 255, 0}) bmp.push_back(b);
  // The leftmost pixel is the highest bit, so 0x40 reads as 0, 1 and 0x80 as 1, 0. One byte would
  // hold a row, but BMP rows fill four.
  for (const std::uint8_t b : {0x40, 0, 0, 0, 0x80, 0, 0, 0}) bmp.push_back(b);  // rows: 01, 10
  auto image = decode_bmp(bmp);
  ASSERT_TRUE(image.has_value()) << image.error();
  EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}));
}

TEST(DecodeImage, RefusesOversizedImagesBeforeDecoding) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
  };
  // In the last case both sides are well under 16385, so it is the product, 81 million pixels,
  // that must be refused.
  constexpr Case kCases[] = {{"too wide", 16385, 1}, {"too tall", 1, 16385}, {"too many pixels", 9000, 9000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto png = decode_png(png_header_only(c.width, c.height));
    ASSERT_FALSE(png.has_value());
    EXPECT_EQ(png.error(), "the image is too large (" + std::to_string(c.width) + " by " + std::to_string(c.height) +
                               " pixels)");
    // This file ends with its headers, so the size has to be checked before the pixel data is
    // found missing.
    std::vector<std::uint8_t> bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    for (const std::uint32_t v : {c.width, c.height}) {
      for (int shift = 0; shift < 32; shift += 8) bmp.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    bmp.resize(54, 0);
    auto decoded_bmp = decode_bmp(bmp);
    ASSERT_FALSE(decoded_bmp.has_value());
    EXPECT_EQ(decoded_bmp.error(), png.error());
    // A small JPEG whose frame header claims the size.
    auto jpeg = encode_jpeg(gradient(8, 8, PixelFormat::Rgb));
    // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow, so
    // height starts at offset 5 and width at 7, both big-endian: 16385 becomes 0x40, 0x01.
    const std::uint8_t frame[] = {0xFF, 0xC0};
    const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(frame), std::end(frame));
    ASSERT_NE(sof, jpeg.end());
    const auto at = static_cast<std::size_t>(sof - jpeg.begin());
    jpeg[at + 5] = static_cast<std::uint8_t>(c.height >> 8);
    jpeg[at + 6] = static_cast<std::uint8_t>(c.height);
    jpeg[at + 7] = static_cast<std::uint8_t>(c.width >> 8);
    jpeg[at + 8] = static_cast<std::uint8_t>(c.width);
    auto decoded_jpeg = decode_jpeg(jpeg);
    ASSERT_FALSE(decoded_jpeg.has_value());
    EXPECT_EQ(decoded_jpeg.error(), png.error());
  }
}

TEST(DecodeImage, RefusesDamagedAndTruncatedFiles) {
  const auto png = encode_png(gradient(8, 8, PixelFormat::Rgb)).value();
  const std::vector<std::uint8_t> truncated_png(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  EXPECT_FALSE(decode_png(truncated_png).has_value());
  const auto jpeg = encode_jpeg(gradient(8, 8, PixelFormat::Rgb));
  EXPECT_FALSE(decode_jpeg(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20)).has_value());
  EXPECT_FALSE(decode_jpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}).has_value());
  EXPECT_FALSE(decode_webp(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}).has_value());
  auto bmp = encode_bmp(gradient(8, 8, PixelFormat::Rgb));
  // Dropping one byte leaves the headers whole and only the last row short, which pins the exact
  // error.
  bmp.resize(bmp.size() - 1);
  EXPECT_EQ(decode_bmp(bmp).error(), "BMP: truncated pixel data");
  EXPECT_FALSE(decode_bmp({}).has_value());
}

TEST(DecodeImageFile, ChoosesTheDecoderByExtensionInAnyCase) {
  testing::TempDir dir;
  const Image image = gradient(4, 4, PixelFormat::Rgba);
  const auto png = encode_png(image).value();
  testing::write_file(dir / "a.PNG", std::string(png.begin(), png.end()));
  EXPECT_EQ(decode_image_file(dir / "a.PNG"), image);
  testing::write_file(dir / "a.gif", "GIF89a");
  EXPECT_EQ(decode_image_file(dir / "a.gif").error(), "not an image type that can be decoded: .gif");
}

}  // namespace
}  // namespace tamber
