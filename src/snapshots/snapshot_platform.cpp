/*
 * Passes each wallpaper and theme call straight on to the platform object and returns its result
 * unchanged; the object is held by reference and must outlive this adapter.
 */
#include "snapshots/snapshot_platform.h"

#include "platform/theme_platform.h"

namespace tamber {

Result<std::optional<std::filesystem::path>> ThemePlatformForSnapshots::current_wallpaper() {
  return platform_.current_wallpaper();
}

Result<void> ThemePlatformForSnapshots::set_wallpaper(const std::filesystem::path& image) {
  return platform_.set_wallpaper(image);
}

Result<void> ThemePlatformForSnapshots::clear_wallpaper() { return platform_.clear_wallpaper(); }

Result<void> ThemePlatformForSnapshots::restore_theme(const ThemeRestore& restore) {
  return platform_.restore_theme(restore);
}

}  // namespace tamber
