// The mouse cursor scheme: one value per role under Control Panel\Cursors,
// each naming a cursor file, and the scheme's name in the key's default value.
#pragma once

#include <cstdint>
#include <string_view>

#include "manifest/words.h"

namespace tamber {

inline constexpr std::string_view kCursorsKey = "Control Panel\\Cursors";

/// The registry value name of a role ("Arrow", "IBeam", "SizeNWSE", ...).
std::string_view cursor_role_value_name(CursorRole role);

struct CursorHotspot {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};
/// Where a converted 32 by 32 cursor of this role points.
CursorHotspot cursor_hotspot(CursorRole role);

}  // namespace tamber
