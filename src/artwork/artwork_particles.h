// The scattered dots of the particles, stars and bloom artwork: generated once
// per render from the seed (xorshift32), then indexed by position so that a
// pixel looks only at the dots that can reach it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "manifest/words.h"

namespace tamber {

struct ArtworkParticle {
  float x = 0;
  float y = 0;
  float radius = 0;
  std::uint32_t index = 0;
};

/// The dots of `pattern` on a W by H picture; empty for the patterns without dots.
std::vector<ArtworkParticle> generate_artwork_particles(ArtworkPatternKind pattern, std::uint32_t seed, float width,
                                                        float height);

/// The dots near one row, bucketed by column cells. Every dot whose reach
/// (radius × `reach_factor`) may cover a pixel of a cell is in that cell's list,
/// in index order, so walking a cell's list gives the same result as walking
/// every dot.
class ParticleRowIndex {
 public:
  ParticleRowIndex(std::span<const ArtworkParticle> particles, float reach_factor, int width);
  void select_row(float y);
  std::span<const ArtworkParticle> near(float x) const;

 private:
  std::span<const ArtworkParticle> particles_;
  float reach_factor_;
  float cell_ = 1;
  int cells_ = 1;
  std::vector<std::vector<ArtworkParticle>> buckets_;
};

}  // namespace tamber
