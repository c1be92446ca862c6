/*
 * Supplies the JSON words of ThemeAspect as a list whose order must match the enumerators, since
 * position links them.
 */
#include "platform/theme_restore.h"

#include <array>

namespace tamber {

namespace {
constexpr std::array<std::string_view, 6> kThemeAspectWords{"appearance", "accent", "cursors",
                                                            "sounds",     "icons",  "wallpaper"};
}  // namespace

std::span<const std::string_view> json_words(std::type_identity<ThemeAspect>) { return kThemeAspectWords; }

}  // namespace tamber
