/*
 * Paints a spec into BMP rows. build_scene works out once what all pixels share; worker threads
 * then take row numbers from one counter, and render_row mixes each pixel from the gradient, the
 * accent-coloured pattern and the vignette, in that order. pattern_hit returns a strength and an
 * accent number, reading a per-thread dot index for the patterns made of dots. The scene is
 * read-only while the workers run, and each row has its own bytes, so no lock is needed.
 */
#include "artwork/artwork_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "artwork/artwork_color.h"
#include "artwork/artwork_particles.h"
#include "artwork/saturating.h"
#include "artwork/value_noise.h"

namespace tamber {
namespace {

struct Stop {
  ArtworkRgb color;
  float at = 0;
};

struct PatternHit {
  float p = 0;
  std::uint32_t k = 0;
};

// Everything a pixel needs that does not change from pixel to pixel.
struct Scene {
  float w = 0;
  float h = 0;
  std::vector<Stop> stops;
  std::vector<ArtworkRgb> accents;
  std::vector<ArtworkParticle> particles;
  ArtworkPatternKind pattern = ArtworkPatternKind::Grid;
  std::uint32_t seed = 0;
  float c = 0, s = 0, i = 0, v = 0;
  float m = 0, d = 0, cx = 0, cy = 0, r = 0;
  // Pattern constants.
  float grid_cell = 0, ring_spacing = 0, scan_spacing = 0, arc_spacing = 0;
  float hex_size = 0, hex_row = 0, hex_col = 0;
  float circuit_cell = 0, shelf_height = 0;
};

// Falls from 1 on the line to 0 at distance w: e = w / 4 gives 1 - 0.125 = 0.875.
float line_profile(float e, float w) { return e < w ? 1.0f - std::pow(e / w, 1.5f) : 0.0f; }

float dist(float x0, float y0, float x1, float y1) {
  const float dx = x0 - x1;
  const float dy = y0 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Distance to the nearest multiple of `spacing`.
float to_line(float value, float spacing) {
  // With spacing 10 a value of 7 is 3 from the next line. Values must not be negative, since fmod
  // keeps the sign.
  const float rest = std::fmod(value, spacing);
  return std::min(rest, spacing - rest);
}

// Compared with 0 because n % 2 is -1 for a negative odd number.
bool is_odd(std::int32_t n) { return (n % 2) != 0; }

Scene build_scene(const ArtworkSpec& spec, ArtworkSize size) {
  Scene scene;
  scene.w = static_cast<float>(size.width);
  scene.h = static_cast<float>(size.height);
  for (const ArtworkStop& stop : spec.stops) scene.stops.push_back({parse_artwork_color(stop.color), std::clamp(stop.at, 0.0f, 1.0f)});
  for (const std::string& accent : spec.accents) scene.accents.push_back(parse_artwork_color(accent));
  // render_row takes k modulo the accent count, so the list must not be empty.
  if (scene.accents.empty()) scene.accents.push_back({1.0f, 1.0f, 1.0f});
  scene.pattern = spec.pattern;
  scene.seed = spec.seed;
  scene.particles = generate_artwork_particles(spec.pattern, spec.seed, scene.w, scene.h);
  const float theta = spec.angle * 0.017453292f;
  scene.c = std::cos(theta);
  scene.s = std::sin(theta);
  scene.i = std::clamp(spec.intensity, 0.0f, 1.0f);
  scene.v = std::clamp(spec.vignette, 0.0f, 1.0f);
  scene.m = std::min(scene.w, scene.h);
  // The picture's extent along the gradient direction: the width at angle 0, the height at 90.
  // Dividing by it puts opposite corners at t = 0 and t = 1.
  scene.d = std::max(std::abs(scene.c * scene.w) + std::abs(scene.s * scene.h), 1.0f);
  scene.cx = scene.w / 2.0f;
  scene.cy = scene.h / 2.0f;
  scene.r = std::sqrt(scene.cx * scene.cx + scene.cy * scene.cy);
  scene.grid_cell = scene.m / 18.0f;
  scene.ring_spacing = scene.m / 14.0f;
  scene.scan_spacing = std::max(scene.m / 220.0f, 2.0f);
  scene.arc_spacing = scene.m / 9.0f;
  scene.hex_size = scene.m * 0.0625f;
  scene.hex_row = 1.5f * scene.hex_size;
  scene.hex_col = 1.732f * scene.hex_size;
  scene.circuit_cell = scene.m / 12.0f;
  scene.shelf_height = scene.h / 8.0f;
  return scene;
}

ArtworkRgb gradient(const Scene& scene, float x, float y) {
  if (scene.stops.empty()) return {0.1f, 0.1f, 0.12f};
  // Measured from the centre, so the gradient runs corner to corner at every
  // angle (as the page's preview draws it) instead of wrapping where the
  // projection from the top-left corner turns negative.
  const float t = std::clamp(0.5f + ((x - scene.cx) * scene.c + (y - scene.cy) * scene.s) / scene.d, 0.0f, 1.0f);
  const Stop& first = scene.stops.front();
  const Stop& last = scene.stops.back();
  if (first.at >= t) return first.color;
  if (t >= last.at) return last.color;
  // Stops are used in the given order, unsorted. Here t lies between the first and last positions,
  // so some neighbouring pair encloses it and the first such pair wins.
  for (std::size_t n = 0; n + 1 < scene.stops.size(); ++n) {
    const Stop& a = scene.stops[n];
    const Stop& b = scene.stops[n + 1];
    if (a.at <= t && t <= b.at) {
      // For stops at 0.2 and 0.6, t = 0.3 gives f = 0.25. The tiny minimum avoids dividing by zero
      // when two stops share a position.
      const float f = std::clamp((t - a.at) / std::max(b.at - a.at, 1.1920929e-7f), 0.0f, 1.0f);
      return {a.color.r + f * (b.color.r - a.color.r), a.color.g + f * (b.color.g - a.color.g),
              a.color.b + f * (b.color.b - a.color.b)};
    }
  }
  return last.color;
}

PatternHit particles_hit(std::span<const ArtworkParticle> near, float x, float y) {
  PatternHit hit;
  float best = 0;
  for (const ArtworkParticle& particle : near) {
    const float d = dist(x, y, particle.x, particle.y);
    if (!(particle.radius > d)) continue;
    const float c = 1.0f - d / particle.radius;
    if (c > best) {
      best = c;
      hit.k = particle.index % 2;
    }
  }
  hit.p = 0.8f * best;
  return hit;
}

PatternHit stars_hit(std::span<const ArtworkParticle> near, float x, float y) {
  float best = 0;
  for (const ArtworkParticle& particle : near) {
    const float glow = 3.0f * particle.radius;
    const float d = dist(x, y, particle.x, particle.y);
    if (!(glow > d)) continue;
    const float c = std::pow(1.0f - d / glow, 2.2f);
    if (c > best) {
      best = c;
      // Accent 1 appears only in the bright core of an odd star, within about 4.7% of its glow
      // radius; elsewhere the glow uses accent 0. Returning at once means the first such star in
      // index order decides.
      if (c > 0.9f) return {best, particle.index % 2};
    }
  }
  return {best, 0};
}

PatternHit bloom_hit(std::span<const ArtworkParticle> near, float x, float y) {
  PatternHit hit;
  float sum = 0;
  for (const ArtworkParticle& particle : near) {
    const float d = dist(x, y, particle.x, particle.y);
    if (!(particle.radius > d)) continue;
    const float fall = 1.0f - d / particle.radius;
    const float c = 0.35f * (fall * fall);
    sum += c;
    // Overlaps add up, but the accent comes from the last dot in index order that passes 0.15,
    // which means a distance below about 0.35 of its radius.
    if (c > 0.15f) hit.k = particle.index % 2;
  }
  hit.p = std::min(sum, 1.0f);
  return hit;
}

PatternHit pattern_hit(const Scene& sc, const ParticleRowIndex* index, float shelf_book, float x, float y) {
  switch (sc.pattern) {
    case ArtworkPatternKind::Grid: {
      const float g = sc.grid_cell;
      const float e = std::min(to_line(x, g), to_line(y, g));
      float p = 0.55f * line_profile(e, 0.8f);
      // Tests the cell, not the line, so lines in every fourth column or row of cells are
      // brighter, peaking at 0.99 instead of 0.55.
      if (saturating_i32(std::floor(x / g)) % 4 == 0 || saturating_i32(std::floor(y / g)) % 4 == 0) p *= 1.8f;
      return {p, 0};
    }
    case ArtworkPatternKind::Rings:
      return {0.6f * line_profile(to_line(dist(x, y, sc.cx, sc.cy), sc.ring_spacing), 1.0f), 0};
    case ArtworkPatternKind::Scanlines:
      return {0.5f * line_profile(to_line(y, sc.scan_spacing), 0.6f), 0};
    case ArtworkPatternKind::Topography: {
      const float n = render_value_noise(4.0f * x / sc.w, 4.0f * y / sc.h, sc.seed);
      const float z = 11.0f * n;
      // Contours lie where z is whole: n = 0.5 gives z = 5.5, as far from a line as possible.
      const float f = z - std::trunc(z);
      return {0.65f * line_profile(std::min(f, 1.0f - f), 0.03f), 0};
    }
    case ArtworkPatternKind::Particles: return particles_hit(index->near(x), x, y);
    case ArtworkPatternKind::Arcs: {
      const float r = dist(x, y, 0.1f * sc.w, 0.95f * sc.h);
      const float q = sc.arc_spacing;
      const float a = 0.75f * line_profile(to_line(r, q), 1.5f);
      const float fade = 1.0f - std::min(r / (1.6f * sc.m), 1.0f);
      return {a * fade, static_cast<std::uint32_t>(is_odd(saturating_i32(std::floor(r / q))) ? 1 : 0)};
    }
    case ArtworkPatternKind::Hexes: {
      const float z = sc.hex_size;
      const float h = sc.hex_row;
      const float w = sc.hex_col;
      // Odd rows move by half a column, since hex_col is 1.732 * z.
      const float shift = is_odd(saturating_i32(std::floor(y / h))) ? 0.866f * z : 0.0f;
      const float hx = std::abs(std::fmod(x + shift, w) - w / 2.0f);
      const float hy = std::abs(std::fmod(y, h) - h / 2.0f);
      // The max is constant along the sides of a hexagon around the cell centre; the outline is
      // drawn where it equals 0.72 * z.
      const float e = std::abs(std::max(hx, 0.5f * hx + 0.86f * hy) - 0.72f * z);
      return {0.5f * line_profile(e, 1.1f), 0};
    }
    case ArtworkPatternKind::Circuit: {
      const float g = sc.circuit_cell;
      // Whole coordinates give one noise value per cell. At 0.55 the cell gets a horizontal and a
      // vertical line, at 0.7 only the horizontal one, and at 0.8 that line with a round pad in
      // accent 1.
      const float n = render_value_noise(std::floor(x / g), std::floor(y / g), sc.seed);
      const float dx = std::fmod(x, g) - g / 2.0f;
      const float dy = std::fmod(y, g) - g / 2.0f;
      float p = 0;
      std::uint32_t k = 0;
      if (n > 0.5f) p = line_profile(std::abs(dy), 1.2f);
      if (n < 0.62f) p = std::max(p, line_profile(std::abs(dx), 1.2f));
      if (n > 0.78f) {
        p = std::max(p, line_profile(std::sqrt(dx * dx + dy * dy), 4.5f));
        k = 1;
      }
      return {0.6f * p, k};
    }
    case ArtworkPatternKind::Waves: {
      const float shift = std::sin(x / sc.w * 6.2831855f * 5.0f) * 0.05f * sc.h;
      float best = 0;
      for (int j = 0; j <= 6; ++j) {
        const float line = (static_cast<float>(j) + 0.5f) * sc.h / 7.0f + shift;
        best = std::max(best, line_profile(std::abs(y - line), 1.75f));
      }
      return {0.6f * best, 0};
    }
    case ArtworkPatternKind::Stars: return stars_hit(index->near(x), x, y);
    case ArtworkPatternKind::Shelves: {
      const float h = sc.shelf_height;
      const float ly = std::fmod(y, h);
      const float row = std::floor(y / h);
      const float a = 0.8f * line_profile(std::abs(ly - 0.92f * h), 2.0f);
      const float b = shelf_book;
      float c = 0;
      if (0.42f * h < ly && ly < 0.9f * h) {
        const float e = std::abs(std::fmod(x, b) - b / 2.0f);
        c = 0.35f * line_profile(e, b * 0.55f * 0.5f);
      }
      const std::uint32_t k = render_value_noise(std::floor(x / b), row, sc.seed) > 0.5f ? 1 : 0;
      return {std::max(a, c), k};
    }
    case ArtworkPatternKind::Bloom: return bloom_hit(index->near(x), x, y);
  }
  return {};
}

// Must match the 3.0 in stars_hit: a smaller factor would leave a glow out of cells it covers.
float reach_factor(ArtworkPatternKind pattern) { return pattern == ArtworkPatternKind::Stars ? 3.0f : 1.0f; }

void render_row(const Scene& sc, ParticleRowIndex* index, int row, std::uint8_t* out) {
  const float y = static_cast<float>(row);
  if (index) index->select_row(y);
  // Uses the shelf number, not y, so all rows of a shelf agree on the book width: noise 0.4 with m
  // = 1080 gives about 23.5 pixels.
  const float shelf_book = sc.pattern == ArtworkPatternKind::Shelves
                               ? (render_value_noise(7.0f * std::floor(y / sc.shelf_height), 3.0f, sc.seed) + 0.6f) *
                                     sc.m / 46.0f
                               : 0.0f;
  const int width = static_cast<int>(sc.w);
  for (int column = 0; column < width; ++column) {
    const float x = static_cast<float>(column);
    ArtworkRgb colour = gradient(sc, x, y);
    const PatternHit hit = pattern_hit(sc, index, shelf_book, x, y);
    if (hit.p > 0.0f) {
      const float alpha = std::clamp(hit.p * sc.i, 0.0f, 1.0f);
      const ArtworkRgb& accent = sc.accents[hit.k % sc.accents.size()];
      colour.r = std::min(colour.r + alpha * accent.r, 1.0f);
      colour.g = std::min(colour.g + alpha * accent.g, 1.0f);
      colour.b = std::min(colour.b + alpha * accent.b, 1.0f);
    }
    if (sc.v > 0.0f) {
      const float d = dist(x, y, sc.cx, sc.cy) / sc.r;
      // At full vignette a corner keeps 0.15 of its colour and a point halfway to it 0.7875. The
      // pattern is darkened too, as it is already blended in.
      const float shade = 1.0f - 0.85f * sc.v * std::min(d * d, 1.0f);
      colour.r *= shade;
      colour.g *= shade;
      colour.b *= shade;
    }
    out[0] = saturating_channel_byte(colour.b);
    out[1] = saturating_channel_byte(colour.g);
    out[2] = saturating_channel_byte(colour.r);
    out += 3;
  }
}

// pattern_hit dereferences the index for exactly these patterns without a null check, so a new dot
// pattern must be added to both.
bool uses_particles(ArtworkPatternKind pattern) {
  return pattern == ArtworkPatternKind::Particles || pattern == ArtworkPatternKind::Stars ||
         pattern == ArtworkPatternKind::Bloom;
}

}  // namespace

ArtworkSize clamp_artwork_size(std::uint32_t width, std::uint32_t height) {
  return {static_cast<int>(std::clamp<std::uint32_t>(width, 64, 7680)),
          static_cast<int>(std::clamp<std::uint32_t>(height, 64, 4320))};
}

// Rounds up to a multiple of 4: width 65 needs 195 bytes and gets 196.
std::size_t bmp_row_stride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

ArtworkBitmap render_artwork(const ArtworkSpec& spec, std::uint32_t width, std::uint32_t height) {
  const ArtworkSize size = clamp_artwork_size(width, height);
  const Scene scene = build_scene(spec, size);
  ArtworkBitmap bitmap{size.width, size.height, {}};
  const std::size_t stride = bmp_row_stride(size.width);
  // render_row writes 3 bytes per pixel and leaves the padding as zeros from here.
  bitmap.rows.assign(stride * static_cast<std::size_t>(size.height), 0);

  std::atomic<int> next_row{0};
  auto work = [&] {
    // One index per thread, because select_row rewrites its buckets.
    std::optional<ParticleRowIndex> index;
    if (uses_particles(scene.pattern)) index.emplace(scene.particles, reach_factor(scene.pattern), size.width);
    for (int row = next_row.fetch_add(1); row < size.height; row = next_row.fetch_add(1)) {
      // BMP rows run from the bottom of the picture up.
      std::uint8_t* out = bitmap.rows.data() + stride * static_cast<std::size_t>(size.height - 1 - row);
      render_row(scene, index ? &*index : nullptr, row, out);
    }
  };
  // The calling thread works too, so one fewer is started; an unknown core count is reported as 0
  // and gives no helpers.
  const unsigned helpers = std::max(1u, std::min(std::thread::hardware_concurrency(), 64u)) - 1;
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  try {
    for (unsigned n = 0; n < helpers; ++n) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads only make the render slower; the rows left are taken below.
  }
  work();
  // Joins the helpers, which may still be writing their last rows; the bitmap must not be returned
  // before that.
  threads.clear();
  return bitmap;
}

}  // namespace tamber
