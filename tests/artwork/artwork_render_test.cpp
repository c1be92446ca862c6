#include "artwork/artwork_render.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "artwork/bmp_file.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"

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
  // At 135 degrees the gradient runs from the top-right corner to the bottom-left.
  const std::array<Case, 12> cases{{
      {ArtworkPatternKind::Grid, "226d85105d582ae0616396caea0a93dd597371f9b6a36f4ea767482b52f26589"},
      {ArtworkPatternKind::Rings, "1fe60796bd08e91f8b836f1fddab729d171d146c51990925de650fedfbd81d6b"},
      {ArtworkPatternKind::Scanlines, "81f361b09c23f643cfde4b91a838ff234c39f1532c26892ee1da1ef73fe12dde"},
      {ArtworkPatternKind::Topography, "50a88404cb58a9781cbfc5611f9b62464995d07605d084b0c4fcfd5e193adaf4"},
      {ArtworkPatternKind::Particles, "d6e5258b6badfd79dab2e6c89fe7e673775ae1df144c857e3b64ebdde1dd39d7"},
      {ArtworkPatternKind::Arcs, "c3e1d85a9888ee189bcbad7e30a4c507e3e90fef08f3957dd6556e57afe59770"},
      {ArtworkPatternKind::Hexes, "89287f7aa537168374ff6cc425a2d0c066b8c697695bbd20978797e99564a65d"},
      {ArtworkPatternKind::Circuit, "074eaa16bee5d17de8f71078445d48427e5ce1a05e9ed181e5f7efe67d0ba447"},
      {ArtworkPatternKind::Waves, "fe08d9b22530f3c405f4ab5908eac60aa72995f31124ebd84396112b0d845956"},
      {ArtworkPatternKind::Stars, "659e62b83cc4592f935f610aa21af68cbca002475dfb2d9b4c35dc1ad5330ea1"},
      {ArtworkPatternKind::Shelves, "e7ee7359738f067ce638ccce65dee42295902427d47529478e9373621b4cf451"},
      {ArtworkPatternKind::Bloom, "0749217ad912cb14dfc525a10e794c398878875963337573e8500cfb060f7cb0"},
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

// Black to white with no pattern and no vignette: the picture is the gradient
// alone, which must run smoothly from the corner it starts at to the opposite
// one at any angle, as the page's preview draws it.
TEST(ArtworkRender, TheGradientRunsCornerToCornerWithoutAnEdgeAtEveryAngle) {
  constexpr int kW = 160;
  constexpr int kH = 96;
  constexpr float kAngles[] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, -45.0f, 405.0f};
  for (const float angle : kAngles) {
    SCOPED_TRACE(angle);
    const ArtworkSpec spec{angle, {{"#000000", 0.0f}, {"#ffffff", 1.0f}}, ArtworkPatternKind::Grid, {}, 0.0f, 0.0f, 1};
    const ArtworkBitmap bitmap = render_artwork(spec, kW, kH);
    const float theta = angle * 0.017453292f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float d = std::abs(c * kW) + std::abs(s * kH);
    // One pixel to the side moves t by |c| / D, one pixel down by |s| / D; a
    // step may be one more than that for the rounding to bytes.
    const int across = static_cast<int>(std::ceil(255.0f * std::abs(c) / d)) + 1;
    const int down = static_cast<int>(std::ceil(255.0f * std::abs(s) / d)) + 1;
    int worst_across = 0;
    int worst_down = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int here = pixel_at(bitmap, x, y).r;
        if (x + 1 < kW) worst_across = std::max(worst_across, std::abs(pixel_at(bitmap, x + 1, y).r - here));
        if (y + 1 < kH) worst_down = std::max(worst_down, std::abs(pixel_at(bitmap, x, y + 1).r - here));
      }
    }
    EXPECT_LE(worst_across, across);
    EXPECT_LE(worst_down, down);
    // The gradient starts at the corner the direction points away from and
    // ends at the opposite one (any corner of the start edge for axis angles).
    const int start_x = c < 0 ? kW - 1 : 0;
    const int start_y = s < 0 ? kH - 1 : 0;
    const int reach = across + down;
    EXPECT_LE(pixel_at(bitmap, start_x, start_y).r, reach);
    EXPECT_GE(pixel_at(bitmap, kW - 1 - start_x, kH - 1 - start_y).r, 255 - reach);
    // Half way along the gradient at the centre, whatever the angle.
    EXPECT_EQ(pixel_at(bitmap, kW / 2, kH / 2), (Pixel{128, 128, 128}));
  }
}

// Orbital Night's artwork (160 degrees) at a common screen size, its stars
// left out: across the middle row only the gradient and the vignette change,
// both far gentler than one byte level in a pixel or two.
TEST(ArtworkRender, OrbitalNightsMiddleRowHasNoEdge) {
  auto seed = read_seed_file(builtin_catalogue_document());
  ASSERT_TRUE(seed) << seed.error().full_text();
  const auto pack = std::find_if(seed->packs.begin(), seed->packs.end(),
                                 [](const PackSeed& p) { return p.manifest.name == "Orbital Night"; });
  ASSERT_NE(pack, seed->packs.end());
  ASSERT_TRUE(pack->manifest.artwork);
  ArtworkSpec spec = *pack->manifest.artwork;
  spec.intensity = 0;
  const ArtworkBitmap bitmap = render_artwork(spec, 1920, 1080);
  int worst = 0;
  for (int x = 0; x + 1 < 1920; ++x) {
    const Pixel a = pixel_at(bitmap, x, 540);
    const Pixel b = pixel_at(bitmap, x + 1, 540);
    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }
  EXPECT_LE(worst, 1);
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
