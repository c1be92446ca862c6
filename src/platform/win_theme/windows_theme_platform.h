// WindowsThemePlatform: the ThemePlatform of Windows, over the Win32Api seam.
// It keeps no state: every answer is read from the system when asked.
#pragma once

#include "core/file_sync.h"
#include "platform/theme_platform.h"
#include "platform/win_theme/win32_api.h"

namespace tamber {

/// The screen size used when the system reports none.
inline constexpr DisplaySize kFallbackDisplaySize{1920, 1080};

class WindowsThemePlatform final : public ThemePlatform {
 public:
  /// `api` must outlive the platform. Converted cursor and icon files go
  /// into `converted_root` (the app library's "converted" folder), one folder
  /// per kind and pack; without it, images other than .cur/.ani/.ico are skipped.
  /// They are written through `file_sync`, which must outlive the platform too.
  explicit WindowsThemePlatform(win32::Win32Api& api, std::filesystem::path converted_root = {},
                                const FileSync& file_sync = system_file_sync())
      : api_(api), converted_root_(std::move(converted_root)), file_sync_(file_sync) {}

  Platform platform_kind() const override { return Platform::Windows; }
  bool is_supported() const override { return true; }
  EnvironmentInfo environment_info() const override;
  ComponentSupport component_support(ComponentType type) const override;
  /// SM_CXSCREEN by SM_CYSCREEN; 1920 by 1080 when either is 0 or less.
  DisplaySize display_size() const override;
  Result<std::optional<std::filesystem::path>> current_wallpaper() const override;
  Result<void> set_wallpaper(const std::filesystem::path& image) const override;
  /// SPI_SETDESKWALLPAPER with an empty text, as Windows clears it.
  Result<void> clear_wallpaper() const override;
  ThemeChangeResult apply_accent(const AccentRequest& request,
                                 const BeforeThemeWrites& before_writes = {}) const override;
  ThemeChangeResult apply_cursors(std::string_view pack_id, std::span<const ThemeFile<CursorRole>> files,
                                  const BeforeThemeWrites& before_writes = {}) const override;
  ThemeChangeResult apply_sounds(std::span<const ThemeFile<SoundEvent>> files,
                                 const BeforeThemeWrites& before_writes = {}) const override;
  ThemeChangeResult apply_icons(std::string_view pack_id, std::span<const ThemeFile<IconSlot>> files,
                                const BeforeThemeWrites& before_writes = {}) const override;
  Result<void> restore_theme(const ThemeRestore& restore) const override;

 private:
  Result<void> send_wallpaper(std::u16string units) const;

  win32::Win32Api& api_;
  std::filesystem::path converted_root_;
  const FileSync& file_sync_;
};

}  // namespace tamber
