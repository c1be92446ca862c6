// The desktop wallpaper: read and set through SystemParametersInfoW, which
// keeps the setting itself (nothing is captured here; a snapshot keeps a copy
// of the previous image).
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "core/utf.h"
#include "core/utf8_text.h"
#include "platform/win_theme/converted_files.h"
#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {
constexpr std::uint32_t kWallpaperBufferUnits = win32::kMaxPath + 1;
constexpr std::string_view kExtendedLengthPrefix = "\\\\?\\";
}  // namespace

// An empty optional means that no wallpaper is set; a failed query is an error instead, so callers
// can tell the two apart.
Result<std::optional<std::filesystem::path>> WindowsThemePlatform::current_wallpaper() const {
  std::array<char16_t, kWallpaperBufferUnits> buffer{};
  if (!api_.system_parameters_info(win32::kSpiGetDeskWallpaper, kWallpaperBufferUnits, buffer, 0)) {
    // Fetched straight after the failed call, before another API call can replace it.
    const std::uint32_t last_error = api_.get_last_error();
    if (is_unreadable_registry(last_error)) {
      return fail(unreadable_registry_error(api_, last_error, "SPI_GETDESKWALLPAPER"));
    }
    return fail(with_error_detail(
        new_app_error(ErrorCode::Filesystem, "Windows could not say which desktop wallpaper is in use."),
        fmt::format("SPI_GETDESKWALLPAPER failed, GetLastError={}", last_error)));
  }
  const std::u16string_view units(buffer.data(), buffer.size());
  // Cuts at the first zero unit. Without one, `find` gives npos and the whole buffer is taken,
  // never more.
  const std::string text = utf16_to_utf8(units.substr(0, units.find(u'\0')));
  // Trimming serves this test alone: a setting of nothing but white space counts as no wallpaper.
  if (trim_white_space(text).empty()) return std::optional<std::filesystem::path>();
  // Returned as Windows holds it: leading spaces are part of a path.
  return std::optional(std::filesystem::path(std::u8string(text.begin(), text.end())));
}

Result<void> WindowsThemePlatform::set_wallpaper(const std::filesystem::path& image) const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(image, error)) {
    return fail(with_error_detail(
        new_app_error(ErrorCode::Filesystem, "The wallpaper image could not be found on disk."), path_text(image)));
  }
  // Resolves relative parts and links, since Windows keeps the path as a setting. If that fails,
  // the path is used as given.
  std::filesystem::path canonical = std::filesystem::canonical(image, error);
  if (error) canonical = image;
  std::string text = path_text(canonical);
  if (text.starts_with(kExtendedLengthPrefix)) text.erase(0, kExtendedLengthPrefix.size());
  std::u16string units = utf8_to_utf16(text);
  // Added before the length check, so the limit includes it: 259 units of path pass, 260 are
  // refused. The count is in UTF-16 units, not UTF-8 bytes.
  units.push_back(u'\0');
  if (units.size() > win32::kMaxPath) {
    return fail(with_error_hint(
        new_app_error(ErrorCode::Filesystem, "The wallpaper image is stored at a path Windows considers too long."),
        "Move your Tamber data folder closer to the drive root."));
  }
  return send_wallpaper(std::move(units));
}

// Sends a lone zero unit, which is an empty path; an empty span would be passed as a null pointer
// instead.
Result<void> WindowsThemePlatform::clear_wallpaper() const { return send_wallpaper(std::u16string(1, u'\0')); }

// `units` must already end with a zero unit, as both callers ensure. The flags make Windows store
// the setting and announce the change.
Result<void> WindowsThemePlatform::send_wallpaper(std::u16string units) const {
  if (!api_.system_parameters_info(win32::kSpiSetDeskWallpaper, 0, units,
                                   win32::kSpifUpdateIniFile | win32::kSpifSendChange)) {
    const std::uint32_t last_error = api_.get_last_error();
    std::string detail = fmt::format("SPI_SETDESKWALLPAPER failed, GetLastError={}", last_error);
    // The specific causes come first, an unreadable registry and then a full disk, because the
    // last error's hint about group policy would mislead there. `detail` is moved only in branches
    // that return, so it is still whole for the next one.
    if (is_unreadable_registry(last_error)) return fail(unreadable_registry_error(api_, last_error, std::move(detail)));
    if (file_error_kind_from_windows(last_error) == FileErrorKind::DiskFull) {
      return fail(app_error_from_io(FileErrorKind::DiskFull, std::move(detail)));
    }
    return fail(with_error_detail(
        with_error_hint(new_app_error(ErrorCode::Filesystem, "Windows refused to change the desktop wallpaper."),
                        "This can happen if a group policy manages your wallpaper."),
        std::move(detail)));
  }
  return {};
}

}  // namespace tamber
