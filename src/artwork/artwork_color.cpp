/*
 * Turns a hex colour text into three floats: leading '#' characters are dropped, the length left
 * picks one or two digits per channel, and a bad digit spoils only its own channel.
 */
#include "artwork/artwork_color.h"

#include <optional>

namespace tamber {
namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A lone digit d means the pair dd, which is d * 17: 'f' gives 255, and the fallback 136 is '8'.
float short_channel(char c) {
  const auto digit = hex_digit(c);
  return static_cast<float>(digit ? *digit * 17 : 136) / 255.0f;
}

float pair_channel(char high, char low) {
  const auto h = hex_digit(high);
  const auto l = hex_digit(low);
  return static_cast<float>(h && l ? *h * 16 + *l : 128) / 255.0f;
}

}  // namespace

ArtworkRgb parse_artwork_color(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() == 3) return {short_channel(text[0]), short_channel(text[1]), short_channel(text[2])};
  if (text.size() == 6 || text.size() == 8) {
    return {pair_channel(text[0], text[1]), pair_channel(text[2], text[3]), pair_channel(text[4], text[5])};
  }
  return {0.5f, 0.5f, 0.5f};
}

}  // namespace tamber
