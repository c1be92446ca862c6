#include "snapshots/snapshot_platform.h"

#include "platform/theme_platform.h"

namespace tamber {
namespace {

// Until the platform object carries the wallpaper and theme-restore operations,
// every change through it is refused and no wallpaper is reported.
AppError not_available() {
  return new_app_error(ErrorCode::Unsupported, "This change cannot be made on this PC.");
}

}  // namespace

std::optional<std::filesystem::path> ThemePlatformForSnapshots::current_wallpaper() {
  (void)platform_;
  return std::nullopt;
}

Result<void> ThemePlatformForSnapshots::set_wallpaper(const std::filesystem::path&) { return fail(not_available()); }

Result<void> ThemePlatformForSnapshots::clear_wallpaper() { return fail(not_available()); }

Result<void> ThemePlatformForSnapshots::restore_theme(const ThemeRestore&) { return fail(not_available()); }

}  // namespace tamber
