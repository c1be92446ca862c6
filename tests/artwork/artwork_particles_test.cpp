#include "artwork/artwork_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tamber {
namespace {

std::vector<std::uint32_t> reaching(std::span<const ArtworkParticle> dots, float reach_factor, float x, float y) {
  std::vector<std::uint32_t> found;
  for (const ArtworkParticle& dot : dots) {
    if (std::hypot(dot.x - x, dot.y - y) <= dot.radius * reach_factor) found.push_back(dot.index);
  }
  return found;
}

// The index may hand a pixel more dots than reach it, never fewer, and always
// in the order of the whole list, so the blend of what reaches is the same.
TEST(ParticleRowIndex, APixelSeesEveryDotThatReachesItInIndexOrder) {
  struct Case {
    ArtworkPatternKind pattern;
    float reach_factor;
    int width;
    int height;
  };
  const Case cases[] = {
      {ArtworkPatternKind::Particles, 1.0f, 301, 97},
      {ArtworkPatternKind::Stars, 3.0f, 257, 131},
      {ArtworkPatternKind::Bloom, 1.0f, 160, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    const auto dots = generate_artwork_particles(c.pattern, 7, static_cast<float>(c.width), static_cast<float>(c.height));
    ASSERT_FALSE(dots.empty());
    ParticleRowIndex index(dots, c.reach_factor, c.width);
    for (int row = 0; row < c.height; ++row) {
      const auto y = static_cast<float>(row);
      index.select_row(y);
      for (int column = 0; column < c.width; ++column) {
        const auto x = static_cast<float>(column);
        ASSERT_EQ(reaching(index.near(x), c.reach_factor, x, y), reaching(dots, c.reach_factor, x, y))
            << "at " << column << "," << row;
      }
    }
  }
}

}  // namespace
}  // namespace tamber
