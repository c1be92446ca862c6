// libFuzzer target for generated artwork, whose numbers and colour texts come
// straight from pack files: any bytes as the artwork's floats, seed, pattern and
// colours must render a picture of the clamped size, never a crash or an
// undefined conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/artwork_color.h"
#include "artwork/artwork_render.h"
#include "artwork/value_noise.h"

namespace {

float take_float(std::string_view& input) {
  float value = 0;
  if (input.size() < sizeof value) return value;
  std::memcpy(&value, input.data(), sizeof value);
  input.remove_prefix(sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  tamber::ArtworkSpec spec;
  spec.angle = take_float(input);
  spec.intensity = take_float(input);
  spec.vignette = take_float(input);
  const float at_a = take_float(input);
  const float at_b = take_float(input);
  std::uint32_t seed = 0;
  if (input.size() >= sizeof seed) {
    std::memcpy(&seed, input.data(), sizeof seed);
    input.remove_prefix(sizeof seed);
  }
  spec.seed = seed;
  spec.pattern = static_cast<tamber::ArtworkPatternKind>(input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 12);
  if (!input.empty()) input.remove_prefix(1);
  // The rest: colour texts separated by line feeds.
  std::vector<std::string> colours;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    colours.emplace_back(input.substr(0, end));
    (void)tamber::parse_artwork_color(colours.back());
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  if (!colours.empty()) spec.stops.push_back({colours.front(), at_a});
  if (colours.size() > 1) spec.stops.push_back({colours[1], at_b});
  for (std::size_t n = 2; n < colours.size() && n < 6; ++n) spec.accents.push_back(colours[n]);
  (void)tamber::render_value_noise(spec.angle, spec.intensity, seed);

  const tamber::ArtworkBitmap bitmap = tamber::render_artwork(spec, 64, 64);
  if (bitmap.width != 64 || bitmap.height != 64 || bitmap.rows.size() != tamber::bmp_row_stride(64) * 64) std::abort();
  return 0;
}
