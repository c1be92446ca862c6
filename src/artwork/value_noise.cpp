/*
 * Blends the hashed values of the four lattice corners around a point, with every hash taken from
 * wrapped integers alone.
 */
#include "artwork/value_noise.h"

#include <cmath>

#include "artwork/saturating.h"

namespace tamber {
namespace {

constexpr std::uint32_t kStepX = 374761393u;
constexpr std::uint32_t kStepY = 668265263u;
constexpr std::uint32_t kSeedFactor = 2246822519u;

float lattice_value(std::uint32_t n) {
  // The xor of the shifted parts stays below 2^24, which a float holds exactly, so the result
  // reaches 0 but stays below 1.
  const std::uint32_t h = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((h >> 8) ^ (h >> 24)) * 0x1p-24f;
}

}  // namespace

float render_value_noise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto xi = static_cast<std::uint32_t>(saturating_i32(fx));
  const auto yi = static_cast<std::uint32_t>(saturating_i32(fy));
  const float tx = x - fx;
  const float ty = y - fy;
  const float sx = tx * tx * (3.0f - 2.0f * tx);
  const float sy = ty * ty * (3.0f - 2.0f * ty);
  const std::uint32_t base = xi * kStepX + yi * kStepY + seed * kSeedFactor;
  const float v00 = lattice_value(base);
  // Adding kStepX equals raising xi by one, modulo 2^32, so neighbouring cells compute the same
  // value for a shared corner and no seam shows.
  const float v10 = lattice_value(base + kStepX);
  const float v01 = lattice_value(base + kStepY);
  const float v11 = lattice_value(base + (kStepX + kStepY));
  const float a = v00 + (v10 - v00) * sx;
  const float b = v01 + (v11 - v01) * sx;
  return a + (b - a) * sy;
}

}  // namespace tamber
