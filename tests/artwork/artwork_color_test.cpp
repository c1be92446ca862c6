/*
 * Checks the colour parser and the value noise by calling each directly with fixed inputs. Colours
 * go through a table and must match exactly; noise is sampled over a grid, on both sides of a
 * lattice line and at coordinates no 32-bit integer can hold.
 */
#include "artwork/artwork_color.h"

#include <array>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

#include "artwork/value_noise.h"

namespace tamber {
namespace {

TEST(ArtworkColor, ParsesEachFormAndFallsBackPerChannel) {
  struct Case {
    std::string_view text;
    ArtworkRgb expected;
  };
  // A text of the wrong length gives 0.5 in every channel, while a bad digit costs only its own
  // channel: 136 (0x88) in the three-digit form, 128 in the six-digit form. Length counts bytes,
  // so the last row's three two-byte letters pass as six digits.
  const std::array<Case, 9> cases{{
      {"#abc", {0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f}},
      {"#aabbcc", {0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f}},
      {"#11223344", {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f}},
      {"##FF0000", {1.0f, 0.0f, 0.0f}},
      {"#12345", {0.5f, 0.5f, 0.5f}},
      {"", {0.5f, 0.5f, 0.5f}},
      {"#g0f", {136 / 255.0f, 0.0f, 1.0f}},
      {"#zz00+1", {128 / 255.0f, 0.0f, 128 / 255.0f}},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_artwork_color(c.text), c.expected);
  }
}

TEST(ValueNoise, StaysInRangeAndIsContinuousAcrossLatticeLines) {
  for (float y = -3.0f; y < 3.0f; y += 0.37f) {
    for (float x = -5.0f; x < 5.0f; x += 0.29f) {
      const float n = render_value_noise(x, y, 77);
      EXPECT_GE(n, 0.0f);
      EXPECT_LE(n, 1.0f);
    }
    // The two points lie in neighbouring cells, which must agree on their shared edge.
    EXPECT_NEAR(render_value_noise(1.9999f, y, 5), render_value_noise(2.0f, y, 5), 1e-3f);
  }
  EXPECT_EQ(render_value_noise(0.0f, 0.0f, 0), 0.0f);
  EXPECT_NE(render_value_noise(3.5f, 1.5f, 0), render_value_noise(3.5f, 1.5f, 1));
}

TEST(ValueNoise, SaturatesCoordinatesOutsideTheIntegerRange) {
  // Values beyond a 32-bit integer take its limit, NaN takes 0: no undefined conversion.
  EXPECT_EQ(render_value_noise(1e20f, 0.0f, 3), render_value_noise(1e21f, 0.0f, 3));
  EXPECT_EQ(render_value_noise(-1e20f, 0.0f, 3), render_value_noise(-1e30f, 0.0f, 3));
  (void)render_value_noise(std::numeric_limits<float>::quiet_NaN(), 0.5f, 3);
  (void)render_value_noise(std::numeric_limits<float>::infinity(), 0.5f, 3);
}

}  // namespace
}  // namespace tamber
