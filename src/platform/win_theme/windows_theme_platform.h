// WindowsThemePlatform: the ThemePlatform of Windows, over the Win32Api seam.
// It keeps no state: every answer is read from the system when asked.
#pragma once

#include "platform/theme_platform.h"
#include "platform/win_theme/win32_api.h"

namespace tamber {

/// The screen size used when the system reports none.
inline constexpr DisplaySize kFallbackDisplaySize{1920, 1080};

class WindowsThemePlatform final : public ThemePlatform {
 public:
  /// `api` must outlive the platform.
  explicit WindowsThemePlatform(win32::Win32Api& api) : api_(api) {}

  Platform platform_kind() const override { return Platform::Windows; }
  bool is_supported() const override { return true; }
  EnvironmentInfo environment_info() const override;
  ComponentSupport component_support(ComponentType type) const override;
  /// SM_CXSCREEN by SM_CYSCREEN; 1920 by 1080 when either is 0 or less.
  DisplaySize display_size() const override;

 private:
  win32::Win32Api& api_;
};

}  // namespace tamber
