// What the snapshot code needs of the platform object: the wallpaper and the
// undo of a saved theming change. The AppState's ThemePlatform provides it
// through ThemePlatformForSnapshots; tests may hand in their own.
#pragma once

#include <filesystem>
#include <optional>

#include "core/result.h"
#include "platform/theme_restore.h"

namespace tamber {

class SnapshotPlatform {
 public:
  virtual ~SnapshotPlatform() = default;
  /// The wallpaper image in use; none when none is set or the system cannot say.
  virtual Result<std::optional<std::filesystem::path>> current_wallpaper() = 0;
  virtual Result<void> set_wallpaper(const std::filesystem::path& image) = 0;
  /// Leaves the desktop without a wallpaper image.
  virtual Result<void> clear_wallpaper() = 0;
  virtual Result<void> restore_theme(const ThemeRestore& restore) = 0;
};

class ThemePlatform;

/// The state's platform object seen through this interface.
class ThemePlatformForSnapshots final : public SnapshotPlatform {
 public:
  explicit ThemePlatformForSnapshots(ThemePlatform& platform) : platform_(platform) {}
  Result<std::optional<std::filesystem::path>> current_wallpaper() override;
  Result<void> set_wallpaper(const std::filesystem::path& image) override;
  Result<void> clear_wallpaper() override;
  Result<void> restore_theme(const ThemeRestore& restore) override;

 private:
  ThemePlatform& platform_;
};

}  // namespace tamber
