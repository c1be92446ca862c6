// The accent colour of Windows: Start, the taskbar and title bars, the
// colourisation that tints title bars and borders, the eight-shade palette
// Windows derives its accent variants from, and light/dark mode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "manifest/model.h"
#include "platform/theme_platform.h"
#include "platform/win_theme/registry_values.h"

namespace tamber {

/// A colour text as a Windows COLORREF (0x00BBGGRR). Never fails: a channel
/// that is not hex becomes 0x88 (short form) or 0x80; another length is grey.
std::uint32_t parse_hex_colorref(std::string_view color);

/// The eight accent shades (factors 1.7 down to 0.35), four bytes each: red,
/// green, blue, 255.
std::array<std::uint8_t, 32> accent_palette_shades(std::uint32_t colorref);

/// The install's light/dark decision: dark when the luminance of the
/// palette's background is below one half.
bool accent_prefers_dark(const AccentPalette& palette);

/// The registry values of an accent change, in writing order.
std::vector<RegWrite> accent_writes(const AccentRequest& request);

/// Every value that `accent_writes` can name, as (path, name).
std::span<const std::pair<std::string_view, std::string_view>> accent_targets();

}  // namespace tamber
