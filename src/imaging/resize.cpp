/*
 * Resamples an image in two one-dimensional passes and computes thumbnail-style sizes. For each
 * axis a table lists which source positions feed each output position and with what weight; the
 * first pass applies the horizontal table into a float buffer, the second applies the vertical
 * table to that buffer and rounds to bytes. Building the tables once per axis avoids evaluating
 * the filter again for each row and channel.
 */
#include "imaging/resize.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tamber {
namespace {

constexpr double kLobes = 3.0;

double sinc(double x) {
  // The formula would be 0 / 0 here; 1 is its limit.
  if (x == 0.0) return 1.0;
  const double a = x * std::numbers::pi;
  return std::sin(a) / a;
}

// A sinc windowed by a wider sinc, cut to zero from a distance of 3 on. It is negative between 1
// and 2, which sharpens edges but can push sums outside the byte range.
double lanczos3(double x) { return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0; }

// The source taps and their normalised weights for each output position.
struct Taps {
  // weights[k] belongs to source position first + k.
  std::size_t first = 0;
  std::vector<float> weights;
};

// Needs a source of at least 1, since source - 1 is used as a bound; resize_lanczos3 returns early
// for empty images. Shrinking 100 to 50 gives ratio 2 and support 6: output 0 is centred at 1.0,
// its range of -5 to 7 is clamped to 0 to 7, and it gets seven taps.
std::vector<Taps> taps_for(std::uint32_t source, std::uint32_t target) {
  const double ratio = static_cast<double>(source) / target;
  // Enlarging keeps the filter at its natural width; only shrinking stretches it.
  const double scale = std::max(ratio, 1.0);
  const double support = kLobes * scale;
  std::vector<Taps> all(target);
  for (std::uint32_t out = 0; out < target; ++out) {
    const double center = (out + 0.5) * ratio;
    const auto left = static_cast<std::int64_t>(std::floor(center - support));
    const auto right = static_cast<std::int64_t>(std::ceil(center + support));
    const std::int64_t first = std::clamp<std::int64_t>(left, 0, source - 1);
    // The lower bound of first + 1 guarantees at least one tap.
    const std::int64_t last = std::clamp<std::int64_t>(right, first + 1, source);
    Taps& taps = all[out];
    taps.first = static_cast<std::size_t>(first);
    double sum = 0.0;
    for (std::int64_t i = first; i < last; ++i) {
      const double weight = lanczos3((static_cast<double>(i) + 0.5 - center) / scale);
      taps.weights.push_back(static_cast<float>(weight));
      sum += weight;
    }
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value even at
    // the borders, where taps outside the image were cut off.
    if (sum != 0.0) {
      for (float& weight : taps.weights) weight = static_cast<float>(weight / sum);
    }
  }
  return all;
}

}  // namespace

Image resize_lanczos3(const Image& image, std::uint32_t width, std::uint32_t height) {
  width = std::max<std::uint32_t>(width, 1);
  height = std::max<std::uint32_t>(height, 1);
  const std::size_t channels = channel_count(image.format);
  const std::size_t src_w = image.width;
  const std::size_t src_h = image.height;
  if (src_w == 0 || src_h == 0) return Image{width, height, image.format, std::vector<std::uint8_t>(width * height * channels)};

  // Rows first, into floats, so the column pass filters unrounded values.
  const auto columns = taps_for(image.width, width);
  // Has the new width but still the old height. It must start at zero because the loop below adds
  // into it.
  std::vector<float> across(static_cast<std::size_t>(width) * src_h * channels);
  for (std::size_t y = 0; y < src_h; ++y) {
    const std::uint8_t* row = &image.pixels[y * src_w * channels];
    for (std::size_t x = 0; x < width; ++x) {
      const Taps& taps = columns[x];
      float* out = &across[(y * width + x) * channels];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint8_t* in = &row[(taps.first + k) * channels];
        for (std::size_t c = 0; c < channels; ++c) out[c] += taps.weights[k] * static_cast<float>(in[c]);
      }
    }
  }
  const auto rows = taps_for(image.height, height);
  Image result{width, height, image.format, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * channels)};
  std::vector<float> sums(channels);
  for (std::size_t y = 0; y < height; ++y) {
    const Taps& taps = rows[y];
    for (std::size_t x = 0; x < width; ++x) {
      std::fill(sums.begin(), sums.end(), 0.0F);
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        // In this pass a tap is a whole row of the intermediate buffer, so the step is width
        // pixels.
        const float* in = &across[((taps.first + k) * width + x) * channels];
        for (std::size_t c = 0; c < channels; ++c) sums[c] += taps.weights[k] * in[c];
      }
      std::uint8_t* out = &result.pixels[(y * width + x) * channels];
      for (std::size_t c = 0; c < channels; ++c) {
        // Rounding comes before the clamp, and the clamp before the narrowing: 262.4 becomes 262
        // and then 255, where a bare cast would wrap to 6.
        out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sums[c]), 0L, 255L));
      }
    }
  }
  return result;
}

// Also enlarges: 400 by 100 in a box of 256 uses ratio 0.64 and gives 256 by 64, while 100 by 50
// in a box of 200 gives 200 by 100. A side that rounds to 0 is raised to 1, at the cost of the
// exact aspect.
std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t box) {
  if (width == 0 || height == 0) return {1, 1};
  const double ratio = std::min(static_cast<double>(box) / width, static_cast<double>(box) / height);
  const auto side = [ratio](std::uint32_t value) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(value * ratio)));
  };
  return {side(width), side(height)};
}

}  // namespace tamber
