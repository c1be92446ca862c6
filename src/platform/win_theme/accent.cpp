/*
 * Turns a palette's primary colour into the registry values behind the Windows accent and applies
 * them. The colour text is parsed once into a COLORREF, and the DWM, Explorer and Personalize
 * colour values all derive from that number. The list then goes to the registry engine, which
 * captures the old values, writes the new ones in order and broadcasts the change. The undo record
 * it returns travels back in the result.
 */
#include "platform/win_theme/accent.h"

#include <algorithm>
#include <optional>

#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

constexpr std::string_view kDwm = "Software\\Microsoft\\Windows\\DWM";
constexpr std::string_view kAccent = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";
constexpr std::string_view kPersonalize = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Listed in the order accent_writes names them. A value added there needs a line here too, or
// accent_targets no longer covers it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTargets{{
    {kDwm, "AccentColor"},
    {kDwm, "ColorizationColor"},
    {kDwm, "ColorizationAfterglow"},
    {kDwm, "ColorPrevalence"},
    {kAccent, "AccentColorMenu"},
    {kAccent, "StartColorMenu"},
    {kAccent, "AccentPalette"},
    {kPersonalize, "ColorPrevalence"},
    {kPersonalize, "AppsUseLightTheme"},
    {kPersonalize, "SystemUsesLightTheme"},
}};

// Lightest first; the fourth factor, 1.0, keeps the accent itself. Eight factors of four bytes
// fill the 32-byte palette exactly.
constexpr std::array<float, 8> kShadeFactors{1.7F, 1.4F, 1.15F, 1.0F, 0.85F, 0.66F, 0.5F, 0.35F};

std::optional<std::uint32_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return std::nullopt;
}

// One bad digit spoils the whole pair: "1g" gives 0x80, not 0x10. The caller must pass two
// characters.
std::uint32_t hex_pair(std::string_view pair) {
  const auto high = hex_digit(pair[0]);
  const auto low = hex_digit(pair[1]);
  if (!high || !low) return 0x80;
  return *high * 16 + *low;
}

// The clamp must come before the cast, since converting a float above 255 to a byte is undefined:
// 1.7 times 200 is 340 and becomes 255.
std::uint8_t shade(float factor, std::uint32_t channel) {
  // Truncated toward zero after clamping, in 32-bit float as Windows' own tools compute it.
  return static_cast<std::uint8_t>(std::clamp(factor * static_cast<float>(channel), 0.0F, 255.0F));
}

}  // namespace

// Any number of leading # signs is dropped. "#1E90FF" gives red 0x1E, green 0x90 and blue 0xFF, so
// the result is 0x00FF901E.
std::uint32_t parse_hex_colorref(std::string_view color) {
  while (!color.empty() && color.front() == '#') color.remove_prefix(1);
  std::uint32_t red = 0x80;
  std::uint32_t green = 0x80;
  std::uint32_t blue = 0x80;
  if (color.size() == 3) {
    // Multiplying by 17 repeats the digit: 'f' becomes 0xFF and '8' becomes 0x88.
    const auto channel = [](char c) { return hex_digit(c) ? *hex_digit(c) * 17 : 0x88U; };
    red = channel(color[0]);
    green = channel(color[1]);
    blue = channel(color[2]);
  } else if (color.size() == 6 || color.size() == 8) {
    // With eight digits the last two are ignored, so an alpha suffix has no effect.
    red = hex_pair(color.substr(0, 2));
    green = hex_pair(color.substr(2, 2));
    blue = hex_pair(color.substr(4, 2));
  }
  // COLORREF keeps red in the lowest byte.
  return blue * 65536 + green * 256 + red;
}

std::array<std::uint8_t, 32> accent_palette_shades(std::uint32_t colorref) {
  const std::uint32_t red = colorref & 0xFF;
  const std::uint32_t green = (colorref >> 8) & 0xFF;
  const std::uint32_t blue = (colorref >> 16) & 0xFF;
  std::array<std::uint8_t, 32> bytes{};
  for (std::size_t i = 0; i < kShadeFactors.size(); ++i) {
    bytes[i * 4] = shade(kShadeFactors[i], red);
    bytes[i * 4 + 1] = shade(kShadeFactors[i], green);
    bytes[i * 4 + 2] = shade(kShadeFactors[i], blue);
    bytes[i * 4 + 3] = 255;
  }
  return bytes;
}

bool accent_prefers_dark(const AccentPalette& palette) {
  const std::uint32_t color = parse_hex_colorref(palette.background);
  const auto red = static_cast<float>(color & 0xFF);
  const auto green = static_cast<float>((color >> 8) & 0xFF);
  const auto blue = static_cast<float>((color >> 16) & 0xFF);
  const float luminance = (0.2126F * red + 0.7152F * green + 0.0722F * blue) / 255.0F;
  // The grey fallback 0x808080 gives 128 / 255, about 0.502, so a background of unusable length
  // counts as light; 0x7F7F7F gives 0.498 and counts as dark.
  return luminance < 0.5F;
}

std::vector<RegWrite> accent_writes(const AccentRequest& request) {
  const std::uint32_t accent = parse_hex_colorref(request.palette.primary);
  // For "#1E90FF" this is 0xFFFF901E, while the colourisation value below has red and blue the
  // other way round: 0xC41E90FF.
  const std::uint32_t opaque = 0xFF000000U | accent;
  const std::uint32_t red = accent & 0xFF;
  const std::uint32_t green = (accent >> 8) & 0xFF;
  const std::uint32_t blue = (accent >> 16) & 0xFF;
  // The colourisation value is ARGB, unlike COLORREF.
  const std::uint32_t colorization = 0xC4000000U | (red << 16) | (green << 8) | blue;
  const auto shades = accent_palette_shades(accent);
  std::vector<RegWrite> writes{
      {std::string(kDwm), "AccentColor", RegVal::dword(opaque)},
      {std::string(kDwm), "ColorizationColor", RegVal::dword(colorization)},
      {std::string(kDwm), "ColorizationAfterglow", RegVal::dword(colorization)},
      {std::string(kDwm), "ColorPrevalence", RegVal::dword(1)},
      {std::string(kAccent), "AccentColorMenu", RegVal::dword(opaque)},
      {std::string(kAccent), "StartColorMenu", RegVal::dword(opaque)},
      {std::string(kAccent), "AccentPalette", RegVal::binary({shades.begin(), shades.end()})},
      {std::string(kPersonalize), "ColorPrevalence", RegVal::dword(1)},
  };
  // Without a decision both theme values stay out of the list, so they are neither captured nor
  // written.
  if (request.dark_mode) {
    const std::uint32_t light = *request.dark_mode ? 0 : 1;
    writes.push_back({std::string(kPersonalize), "AppsUseLightTheme", RegVal::dword(light)});
    writes.push_back({std::string(kPersonalize), "SystemUsesLightTheme", RegVal::dword(light)});
  }
  return writes;
}

std::span<const std::pair<std::string_view, std::string_view>> accent_targets() { return kTargets; }

ThemeChangeResult WindowsThemePlatform::apply_accent(const AccentRequest& request,
                                                     const BeforeThemeWrites& before_writes) const {
  auto restore = apply_registry_writes(api_, ThemeAspect::Accent,
                                       "Windows accent colour, title-bar tint and light/dark mode",
                                       accent_writes(request), RegistryPostAction::BroadcastColor, before_writes);
  // A failure partway through the writes carries the undo record of what was already written, so
  // the error is passed on whole.
  if (!restore) return std::unexpected(std::move(restore).error());
  std::string title = "Your Windows accent colour and title-bar tint were changed.";
  if (request.dark_mode) title += *request.dark_mode ? " Dark mode is on." : " Light mode is on.";
  return AppliedThemeChange{std::move(*restore), std::move(title), false};
}

}  // namespace tamber
