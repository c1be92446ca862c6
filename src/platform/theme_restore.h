// ThemeRestore: the undo record of one change the platform object made to the
// system. The platform builds it when it writes (its `data` holds the
// platform's own undo record, on Windows a WinRestore) and reads it back in
// `restore_theme`; everyone else, the snapshots above all, keeps it as it came
// and never looks inside `data`.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/boxed_json.h"
#include "manifest/words.h"

namespace tamber {

/// What a platform change concerns.
enum class ThemeAspect { Appearance, Accent, Cursors, Sounds, Icons, Wallpaper };

/// "appearance", "accent", "cursors", "sounds", "icons", "wallpaper".
std::span<const std::string_view> json_words(std::type_identity<ThemeAspect>);

struct ThemeRestore {
  Platform platform = Platform::Windows;
  ThemeAspect aspect = ThemeAspect::Appearance;
  std::string summary;  // one line; the snapshot entry's label
  BoxedJson data;       // the platform's own undo data, any JSON value (null included)
  friend bool operator==(const ThemeRestore&, const ThemeRestore&) = default;
};

}  // namespace tamber
