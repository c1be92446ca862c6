/*
 * Turns compile-time constants into the one AppContext that the hosts run with.
 * generate_app_context gathers the window settings, the content policy, the parsed version and an
 * icon computed pixel by pixel, and the asset table passes through it unchanged. Parsing the
 * version is the step that can report an error, and that error becomes the result of the whole
 * build. The functions share no mutable state, so the start can run them on its separate
 * configuration thread.
 */
#include "app/app_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace tamber {
namespace {

// Accepts plain decimal digits filling the whole text: "0" passes, while "", "01", "+1" and "3.4"
// fail, as does a value too large for 64 bits.
bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

// The subtraction is done in int, so a falling channel works too. With t from 0 to 1 the result
// stays between both ends: 34 to 139 at 0.5 gives 86.5, rounded to 87.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, double t) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // Build metadata must be cut off before the dash is looked for, because it may hold dashes
  // itself: "1.2.3+a-b" has no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build_metadata = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
  }
  const auto first = text.find('.');
  // Without a first dot the search is skipped, since npos + 1 would wrap to 0.
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos || !parse_number(text.substr(0, first), version.major) ||
      !parse_number(text.substr(first + 1, second - first - 1), version.minor) ||
      !parse_number(text.substr(second + 1), version.patch)) {
    return fail(new_app_error(ErrorCode::Internal, fmt::format("\"{}\" is not a semantic version.", text)));
  }
  return version;
}

std::string content_security_policy() {
  const std::string media = fmt::format("'self' asset: {} blob: data:", kAssetOrigin);
  return fmt::format(
      "default-src 'self'; img-src {0}; media-src {0}; font-src 'self' data:; "
      "style-src 'self' 'unsafe-inline'; script-src 'self'; "
      "connect-src 'self' ipc: {1} ws://localhost:1420 ws://localhost:1421 http://localhost:1420",
      media, kIpcOrigin);
}

WindowIcon default_window_icon() {
  constexpr Rgba square{0x1c, 0x17, 0x3f, 0xff};
  constexpr Rgba cyan{0x22, 0xd3, 0xee, 0xff};
  constexpr Rgba violet{0x8b, 0x5c, 0xf6, 0xff};
  constexpr double kCornerRadius = 6.0;

  WindowIcon icon{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      // Rounded corners fade almost to nothing rather than to full transparency.
      const double cx = std::clamp(px, kCornerRadius, kIconSize - kCornerRadius);
      const double cy = std::clamp(py, kCornerRadius, kIconSize - kCornerRadius);
      // Clamping moves only pixels near an edge, so the distance exceeds 6 in the corners alone:
      // pixel (0,0) is 7.8 away, pixel (0,16) just 5.5.
      const bool inside = std::hypot(px - cx, py - cy) <= kCornerRadius;
      Rgba pixel = inside ? square : Rgba{square.red, square.green, square.blue, 8};

      // Three diamonds, drawn bottom layer first so the cyan one sits on top.
      for (int layer = 2; layer >= 0 && inside; --layer) {
        const double centre_y = 10.5 + layer * 5.5;
        const double distance = std::abs(px - 16.0) / 11.0 + std::abs(py - centre_y) / 5.0;
        if (distance <= 1.0) {
          // Each layer covers a third of the gradient, top to bottom, so the middle of layer 1
          // gets (1 + 0.5) / 3 = 0.5.
          const double t = (layer + (py - centre_y + 5.0) / 10.0) / 3.0;
          pixel = {mix(cyan.red, violet.red, t), mix(cyan.green, violet.green, t), mix(cyan.blue, violet.blue, t),
                   static_cast<std::uint8_t>(distance > 0.85 ? 200 : 255)};
        }
      }
      const std::size_t at = static_cast<std::size_t>(y * kIconSize + x) * 4;
      icon[at] = pixel.red;
      icon[at + 1] = pixel.green;
      icon[at + 2] = pixel.blue;
      icon[at + 3] = pixel.alpha;
    }
  }
  return icon;
}

Result<AppContext> generate_app_context(AssetTable assets) {
  // Fields not named here, such as resizable and user_zoom, keep the defaults of WindowConfig.
  WindowConfig main_window{
      .label = "main",
      .page = "index.html",
      .title = std::string(kProductName),
      .width = 1440,
      .height = 900,
      .min_width = 1040,
      .min_height = 660,
      .background = {0x0a, 0x0b, 0x0f, 0xff},
  };
  SecurityConfig security{content_security_policy(), {"$APPDATA/**", "$APPLOCALDATA/**"}};
  auto version = TRY(parse_semantic_version(kAppVersion));
  PackageInfo package{std::string(kProductName), std::move(version), "Tamber", std::string(kAppDescription),
                      "lumekits"};
  return AppContext{std::string(kProductName), std::string(kAppIdentifier), std::move(main_window),
                    std::move(security), std::move(package), default_window_icon(), assets};
}

}  // namespace tamber
