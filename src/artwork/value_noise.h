// Lattice value noise with smoothstep blending, the texture behind the
// topography, circuit and shelves artwork. Integer arithmetic wraps modulo 2^32
// so that a seed gives the same picture on every machine.
#pragma once

#include <cstdint>

namespace tamber {

/// A value in 0..1 for the point (x, y); equal arguments give equal values.
float render_value_noise(float x, float y, std::uint32_t seed);

}  // namespace tamber
