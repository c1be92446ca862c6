/*
 * Checks how an accent colour is parsed, how light or dark is chosen from a background, and which
 * registry values applying the accent writes and restoring removes. The platform object works on a
 * simulated Win32 registry, so the tests read back exact types and bytes without touching the real
 * one. Applying returns a change whose restore part must be handed to restore_theme to undo it.
 */
#include "platform/win_theme/accent.h"

#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

using win32::SimulatedValue;

// Only these two colours are set; the rest of the palette keeps its defaults.
AccentPalette palette(std::string primary, std::string background = "#000000") {
  AccentPalette out;
  out.primary = std::move(primary);
  out.background = std::move(background);
  return out;
}

// Lowest byte first, the way Windows stores a DWORD: 0xFF996633 becomes 33 66 99 FF.
std::vector<std::uint8_t> dword_bytes(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A COLORREF holds blue, green, red from high to low, so #336699 reads as 0x00996633.
TEST(ParseHexColorref, ReadsEveryForm) {
  struct Case {
    const char* color;
    std::uint32_t expected;
  };
  // Short forms double each digit, so #abc equals #aabbcc, and the fourth pair of an eight-digit
  // form is dropped. A wrong length gives 0x80 in all three channels, while an unreadable pair
  // such as zz spoils only its own channel. In the short form a bad digit yields 0x88 instead, as
  // in #a?c.
  constexpr Case kCases[] = {
      {"#336699", 0x00996633}, {"#abc", 0x00CCBBAA},  {"#aabbcc", 0x00CCBBAA}, {"##ABC", 0x00CCBBAA},
      {"#11223344", 0x00332211}, {"#12345", 0x00808080}, {"", 0x00808080},     {"#zz6699", 0x00996680},
      {"#a?c", 0x00CC88AA},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(parse_hex_colorref(c.color), c.expected);
  }
}

// The primary stays black throughout, so the differing answers can only come from the background.
TEST(AccentPrefersDark, FollowsTheBackgroundLuminance) {
  EXPECT_TRUE(accent_prefers_dark(palette("#000", "#336699")));
  EXPECT_FALSE(accent_prefers_dark(palette("#000", "#ffffff")));
  EXPECT_TRUE(accent_prefers_dark(palette("#000", "#000")));
}

TEST(ApplyAccent, WritesTheColourValuesAndRestoresThem) {
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  auto change = platform.apply_accent(AccentRequest{palette("#336699"), true});
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(change->title, "Your Windows accent colour and title-bar tint were changed. Dark mode is on.");
  EXPECT_FALSE(change->needs_sign_in);
  EXPECT_EQ(change->restore.summary, "Windows accent colour, title-bar tint and light/dark mode");

  const std::string dwm = "Software\\Microsoft\\Windows\\DWM";
  const std::string accent = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";
  const std::string personalize = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  // Compares the value's type as well as its bytes.
  const auto dword = [](std::uint32_t v) { return SimulatedValue{win32::kRegDword, dword_bytes(v)}; };
  // The same colour is stored in two byte orders: here FF followed by blue, green, red, but in the
  // Colorization values below C4 followed by red, green, blue.
  EXPECT_EQ(api.registry_value(dwm, "AccentColor"), dword(0xFF996633));
  EXPECT_EQ(api.registry_value(dwm, "ColorizationColor"), dword(0xC4336699));
  EXPECT_EQ(api.registry_value(dwm, "ColorizationAfterglow"), dword(0xC4336699));
  EXPECT_EQ(api.registry_value(dwm, "ColorPrevalence"), dword(1));
  EXPECT_EQ(api.registry_value(accent, "AccentColorMenu"), dword(0xFF996633));
  EXPECT_EQ(api.registry_value(accent, "StartColorMenu"), dword(0xFF996633));
  // Eight entries of red, green, blue and FF, from lightest to darkest, with the accent itself, 33
  // 66 99, in fourth place. The lightest is about 1.7 times the accent, and its blue, 153 * 1.7 =
  // 260, is capped at 255. From here on this name hides the palette helper, so calls to the helper
  // have to come earlier in the test.
  const std::vector<std::uint8_t> palette{0x56, 0xAD, 0xFF, 0xFF, 0x47, 0x8E, 0xD6, 0xFF, 0x3A, 0x75, 0xAF,
                                          0xFF, 0x33, 0x66, 0x99, 0xFF, 0x2B, 0x56, 0x82, 0xFF, 0x21, 0x43,
                                          0x64, 0xFF, 0x19, 0x33, 0x4C, 0xFF, 0x11, 0x23, 0x35, 0xFF};
  EXPECT_EQ(api.registry_value(accent, "AccentPalette"), (SimulatedValue{win32::kRegBinary, palette}));
  EXPECT_EQ(api.registry_value(personalize, "ColorPrevalence"), dword(1));
  // The values ask about light mode, so a request for dark writes 0.
  EXPECT_EQ(api.registry_value(personalize, "AppsUseLightTheme"), dword(0));
  EXPECT_EQ(api.registry_value(personalize, "SystemUsesLightTheme"), dword(0));

  ASSERT_TRUE(platform.restore_theme(change->restore).has_value());
  // The values were not there before the change, so restoring has to delete them, not write some
  // default.
  for (const auto& [path, name] : accent_targets()) {
    EXPECT_FALSE(api.registry_value(path, name).has_value()) << path << "\\" << name;
  }
}

// Each form gets its own simulated registry, so the second call cannot overwrite what the first
// wrote before the two are compared.
TEST(ApplyAccent, ShortFormEqualsLongForm) {
  win32::SimulatedWin32 short_api;
  win32::SimulatedWin32 long_api;
  ASSERT_TRUE(WindowsThemePlatform(short_api).apply_accent(AccentRequest{palette("#abc"), std::nullopt}));
  ASSERT_TRUE(WindowsThemePlatform(long_api).apply_accent(AccentRequest{palette("#aabbcc"), std::nullopt}));
  for (const auto& [path, name] : accent_targets()) {
    EXPECT_EQ(short_api.registry_value(path, name), long_api.registry_value(path, name)) << name;
  }
}

TEST(ApplyAccent, LightModeAndNoModeChangeTheTitleAndTheWrites) {
  // Without a mode the writes are the eight colour values checked in the test above; the two
  // light-theme values are left out.
  EXPECT_EQ(accent_writes(AccentRequest{palette("#fff"), std::nullopt}).size(), 8u);
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  auto light = platform.apply_accent(AccentRequest{palette("#fff"), false});
  ASSERT_TRUE(light.has_value());
  EXPECT_EQ(light->title, "Your Windows accent colour and title-bar tint were changed. Light mode is on.");
  EXPECT_EQ(api.registry_value("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                               "SystemUsesLightTheme"),
            (SimulatedValue{win32::kRegDword, dword_bytes(1)}));
  // Runs on the registry that was just set to light mode, yet the title names no mode: it follows
  // the request and not the current setting.
  auto bare = platform.apply_accent(AccentRequest{palette("#fff"), std::nullopt});
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->title, "Your Windows accent colour and title-bar tint were changed.");
}

}  // namespace
}  // namespace tamber
