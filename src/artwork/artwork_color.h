// Colour texts of generated artwork ("#rgb", "#rrggbb", "#rrggbbaa") as the
// three channels the wallpaper renderer works with.
#pragma once

#include <string_view>

namespace tamber {

struct ArtworkRgb {
  float r = 0;
  float g = 0;
  float b = 0;
  friend bool operator==(const ArtworkRgb&, const ArtworkRgb&) = default;
};

/// Channels 0..1. Never fails: a digit that is not hex gives a middle grey
/// channel, a text of any other length gives (0.5, 0.5, 0.5); alpha is ignored.
ArtworkRgb parse_artwork_color(std::string_view text);

}  // namespace tamber
