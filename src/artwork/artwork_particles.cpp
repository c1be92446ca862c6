/*
 * Scatters a pattern's dots from a seeded generator, then answers which of them can reach a pixel.
 * The index works in two steps: select_row puts the dots that reach a row into column buckets, and
 * near returns the bucket for one x, valid until the next select_row refills it.
 */
#include "artwork/artwork_particles.h"

#include <algorithm>
#include <cmath>

namespace tamber {
namespace {

class Xorshift32 {
 public:
  // A zero state would stay zero under shifts and xors, so seed 0 runs as seed 1.
  explicit Xorshift32(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(state_ >> 8) * 0x1p-24f;
  }

 private:
  std::uint32_t state_;
};

}  // namespace

std::vector<ArtworkParticle> generate_artwork_particles(ArtworkPatternKind pattern, std::uint32_t seed, float width,
                                                        float height) {
  std::uint32_t count = 0;
  if (pattern == ArtworkPatternKind::Particles) count = 160;
  if (pattern == ArtworkPatternKind::Stars) count = 420;
  if (pattern == ArtworkPatternKind::Bloom) count = 14;
  std::vector<ArtworkParticle> particles;
  particles.reserve(count);
  Xorshift32 random(seed);
  for (std::uint32_t k = 0; k < count; ++k) {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified and the picture could change with the compiler.
    const float u1 = random.next();
    const float u2 = random.next();
    const float u3 = random.next();
    float radius = 0;
    if (pattern == ArtworkPatternKind::Particles) radius = 1.5f + 3.0f * u3;
    if (pattern == ArtworkPatternKind::Stars) radius = 0.6f + 1.6f * u3;
    // Between 6% and 18% of the width: 60 to 180 pixels at width 1000.
    if (pattern == ArtworkPatternKind::Bloom) radius = 0.06f * width + (0.18f * width - 0.06f * width) * u3;
    particles.push_back({u1 * width, u2 * height, radius, k});
  }
  return particles;
}

ParticleRowIndex::ParticleRowIndex(std::span<const ArtworkParticle> particles, float reach_factor, int width)
    : particles_(particles), reach_factor_(reach_factor) {
  float largest = 1;
  for (const ArtworkParticle& particle : particles) largest = std::max(largest, particle.radius * reach_factor);
  // Cells as wide as the largest reach keep each dot in at most a few cells.
  cell_ = std::max(largest, 8.0f);
  cells_ = std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) / cell_)));
  buckets_.resize(static_cast<std::size_t>(cells_));
}

void ParticleRowIndex::select_row(float y) {
  for (auto& bucket : buckets_) bucket.clear();
  // Dots go in by index, and the hit functions depend on that order for ties and sums.
  for (const ArtworkParticle& particle : particles_) {
    // One pixel of slack on every side: the exact test is made per pixel.
    const float reach = particle.radius * reach_factor_ + 1.0f;
    if (!(std::abs(particle.y - y) < reach)) continue;
    const float low = std::max(0.0f, (particle.x - reach) / cell_);
    const float high = (particle.x + reach) / cell_;
    if (!(high >= 0.0f)) continue;
    const int first = std::min(cells_ - 1, static_cast<int>(low));
    const int last = std::min(cells_ - 1, static_cast<int>(high));
    for (int cell = first; cell <= last; ++cell) buckets_[static_cast<std::size_t>(cell)].push_back(particle);
  }
}

std::span<const ArtworkParticle> ParticleRowIndex::near(float x) const {
  const int cell = std::clamp(static_cast<int>(x / cell_), 0, cells_ - 1);
  return buckets_[static_cast<std::size_t>(cell)];
}

}  // namespace tamber
