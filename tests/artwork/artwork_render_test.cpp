#include "artwork/artwork_render.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "artwork/bmp_file.h"

namespace tamber {
namespace {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int n = 0; n < length; ++n) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[n]);
    hex += pair;
  }
  return hex;
}

std::string bmp_bytes(const ArtworkBitmap& bitmap) {
  return bmp_header(bitmap.width, bitmap.height) + std::string(bitmap.rows.begin(), bitmap.rows.end());
}

ArtworkSpec night_spec(ArtworkPatternKind pattern, std::uint32_t seed = 42) {
  return {135.0f, {{"#101828", 0.0f}, {"#3b2f6e", 0.55f}, {"#e86a92", 1.0f}}, pattern, {"#7dd3fc", "#fbbf24"},
          0.8f, 0.45f, seed};
}

struct Pixel {
  int r, g, b;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel pixel_at(const ArtworkBitmap& bitmap, int x, int y) {
  const std::size_t row = static_cast<std::size_t>(bitmap.height - 1 - y) * bmp_row_stride(bitmap.width);
  const std::uint8_t* p = bitmap.rows.data() + row + static_cast<std::size_t>(x) * 3;
  return {p[2], p[1], p[0]};
}

TEST(ArtworkRender, GoldenPictureForEachPattern) {
  struct Case {
    ArtworkPatternKind pattern;
    std::string_view sha256;
  };
  // 203 by 131: an odd width exercises the row padding, both sides above the minimum.
  const std::array<Case, 12> cases{{
      {ArtworkPatternKind::Grid, "d84c084145ce36c3bc4c830a926f2a669627770cbc1a52ae30f14a9673f96767"},
      {ArtworkPatternKind::Rings, "4375a1cdcdfcc6d56af784d52468f17f7f3696fe110a23205169ed7cdfca6978"},
      {ArtworkPatternKind::Scanlines, "ca5aec9d4ac9ff72c0c97f57ed351b632115e6907af62c2ce16aee89c6d9d4d9"},
      {ArtworkPatternKind::Topography, "73b09a822deac32f82055887fe0e6eba4b8625e3dccdb5f5200625549b49f2be"},
      {ArtworkPatternKind::Particles, "2a46117125ad0c2c1412e440b4d95dd6a01aac42c1c82c3941dd709b748194c7"},
      {ArtworkPatternKind::Arcs, "0ad583bbf4a441b704f646b8283b945994e8af4ee5bf3be1797a9684154f2a19"},
      {ArtworkPatternKind::Hexes, "3ffb028919c0ceae2093fa2e66f1d41dde5d51b6c1d98db3b71f763963508fe5"},
      {ArtworkPatternKind::Circuit, "b10fac639c72ce5da9c85a1bf3ece7af3b7d6b70cb4f64192adb069e4bad2e9c"},
      {ArtworkPatternKind::Waves, "6cfcf7ca5a3c6450ffb9a9637197f1b6b6beb995cca7302a4c5c8f12298c9027"},
      {ArtworkPatternKind::Stars, "d8648624fa49ef4d79c30dcc4f46007d81016b558bb654fff73f8d2e9064f159"},
      {ArtworkPatternKind::Shelves, "ea666030e7d3100d72f37e40f1fcd42a0598fffd5471327a4191bfb91d558919"},
      {ArtworkPatternKind::Bloom, "8426cba2142ac71242de7810d0fe6332de88f42ccb1f8a8715f270cd51b77e41"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    const ArtworkBitmap bitmap = render_artwork(night_spec(c.pattern), 203, 131);
    EXPECT_EQ(sha256_hex(bmp_bytes(bitmap)), c.sha256);
    // A second render gives the same bytes, whatever the threads did.
    EXPECT_EQ(render_artwork(night_spec(c.pattern), 203, 131).rows, bitmap.rows);
  }
}

TEST(ArtworkRender, ClampsTheSizeToTheSupportedRange) {
  const ArtworkBitmap tiny = render_artwork(night_spec(ArtworkPatternKind::Grid), 10, 10);
  EXPECT_EQ(tiny.width, 64);
  EXPECT_EQ(tiny.height, 64);
  EXPECT_EQ(tiny.rows.size(), 64u * 64u * 3u);
  const ArtworkSize huge = clamp_artwork_size(3840, 10000);
  EXPECT_EQ(huge.width, 3840);
  EXPECT_EQ(huge.height, 4320);
  EXPECT_EQ(clamp_artwork_size(100000, 0).width, 7680);
  EXPECT_EQ(bmp_header(64, 64).size(), 54u);
  EXPECT_EQ(bmp_file_size(65, 64), 54u + 196u * 64u);
}

TEST(ArtworkRender, WithoutStopsPaintsTheDefaultColourAndVignetteZeroKeepsCorners) {
  ArtworkSpec spec = night_spec(ArtworkPatternKind::Rings);
  spec.stops.clear();
  spec.intensity = 0;
  spec.vignette = 0;
  const ArtworkBitmap plain = render_artwork(spec, 64, 64);
  EXPECT_EQ(pixel_at(plain, 0, 0), (Pixel{26, 26, 31}));
  EXPECT_EQ(pixel_at(plain, 63, 63), (Pixel{26, 26, 31}));
  EXPECT_EQ(pixel_at(plain, 32, 17), (Pixel{26, 26, 31}));
  spec.vignette = 1;
  const ArtworkBitmap shaded = render_artwork(spec, 64, 64);
  EXPECT_LT(pixel_at(shaded, 0, 0).b, 31);
  EXPECT_EQ(pixel_at(shaded, 32, 32), (Pixel{26, 26, 31}));
}

TEST(ArtworkRender, IntensityZeroLeavesOnlyTheGradient) {
  ArtworkSpec grid = night_spec(ArtworkPatternKind::Grid);
  ArtworkSpec hexes = night_spec(ArtworkPatternKind::Hexes);
  grid.intensity = 0;
  hexes.intensity = -2;
  EXPECT_EQ(render_artwork(grid, 96, 80).rows, render_artwork(hexes, 96, 80).rows);
}

TEST(ArtworkRender, StopsOutOfOrderTakeTheEndColoursOutsideAndBlendInside) {
  // Angle 0: t runs from 0 at the left edge to just below 1 at the right.
  ArtworkSpec spec{0.0f, {{"#ff0000", 0.5f}, {"#00ff00", 0.2f}, {"#0000ff", 0.8f}}, ArtworkPatternKind::Grid, {}, 0.0f, 0.0f,
                   1};
  const ArtworkBitmap bitmap = render_artwork(spec, 100, 64);
  EXPECT_EQ(pixel_at(bitmap, 0, 5), (Pixel{255, 0, 0}));
  EXPECT_EQ(pixel_at(bitmap, 90, 5), (Pixel{0, 0, 255}));
  EXPECT_EQ(pixel_at(bitmap, 60, 5), (Pixel{0, 85, 170}));
}

TEST(ArtworkRender, AccentsDefaultToWhite) {
  ArtworkSpec spec{0.0f, {{"#000000", 0.0f}}, ArtworkPatternKind::Scanlines, {}, 1.0f, 0.0f, 1};
  const ArtworkBitmap bitmap = render_artwork(spec, 64, 64);
  // Row 0 lies on a scan line at full strength 0.5: grey, the same on every channel.
  EXPECT_EQ(pixel_at(bitmap, 10, 0), (Pixel{128, 128, 128}));
}

TEST(ArtworkRender, SeedZeroAndOneShareParticlesButNotNoise) {
  EXPECT_EQ(render_artwork(night_spec(ArtworkPatternKind::Particles, 0), 128, 96).rows,
            render_artwork(night_spec(ArtworkPatternKind::Particles, 1), 128, 96).rows);
  EXPECT_NE(render_artwork(night_spec(ArtworkPatternKind::Topography, 0), 128, 96).rows,
            render_artwork(night_spec(ArtworkPatternKind::Topography, 1), 128, 96).rows);
}

TEST(ArtworkRender, HostileNumbersRenderWithoutUndefinedConversions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int pattern = 0; pattern < 12; ++pattern) {
    SCOPED_TRACE(pattern);
    ArtworkSpec spec{nan, {{"#fff", nan}, {"#000", inf}}, static_cast<ArtworkPatternKind>(pattern), {"#f0f"}, nan, inf,
                     0xFFFFFFFFu};
    EXPECT_EQ(render_artwork(spec, 70, 64).rows.size(), bmp_row_stride(70) * 64);
    spec.angle = 1e38f;
    spec.intensity = inf;
    spec.vignette = nan;
    EXPECT_EQ(render_artwork(spec, 64, 70).rows.size(), bmp_row_stride(64) * 70);
  }
}

}  // namespace
}  // namespace tamber
