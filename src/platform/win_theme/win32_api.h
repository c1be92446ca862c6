// Win32Api: the narrow seam between the Windows theme platform and the Windows
// API. Each call mirrors one Windows function with the same arguments and the
// same answer (a Windows error number, 0 for success), so the theming code reads
// like the Windows code it is and runs unchanged over the simulated system.
//
// Registry calls work under HKEY_CURRENT_USER only. Keys are opaque handles
// handed out by open/create and given back with close.
//
// Besides the registry: system metrics, system parameters (the wallpaper and
// the cursor scheme), the last error, the setting-change broadcasts and the
// shell's change notification.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamber::win32 {

using RegKey = std::uint64_t;  // 0 is no key

// Windows error numbers the seam answers.
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorBadPathname = 161;
inline constexpr std::uint32_t kErrorMoreData = 234;
inline constexpr std::uint32_t kErrorRegistryCorrupt = 1015;
inline constexpr std::uint32_t kErrorRegistryIoFailed = 1016;

// Registry value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

/// The types whose data is UTF-16 text. Setting one, Windows looks at the unit
/// just past the data and, when the data's last unit is not zero but that one
/// is, stores it too: the terminating zero that a caller left out of the length.
constexpr bool is_registry_text_type(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Access rights.
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeySetValue = 0x0002;
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyAllAccess = 0xF003F;

// GetSystemMetrics indexes.
inline constexpr std::int32_t kSmCxScreen = 0;
inline constexpr std::int32_t kSmCyScreen = 1;

// SystemParametersInfoW actions and flags.
inline constexpr std::uint32_t kSpiSetDeskWallpaper = 0x0014;
inline constexpr std::uint32_t kSpiSetCursors = 0x0057;
inline constexpr std::uint32_t kSpiGetDeskWallpaper = 0x0073;
inline constexpr std::uint32_t kSpifUpdateIniFile = 0x0001;
inline constexpr std::uint32_t kSpifSendChange = 0x0002;
/// MAX_PATH, the length of the wallpaper buffer in UTF-16 units.
inline constexpr std::uint32_t kMaxPath = 260;

// Messages and the shell notification.
inline constexpr std::uintptr_t kHwndBroadcast = 0xFFFF;
inline constexpr std::uint32_t kWmSettingChange = 0x001A;
inline constexpr std::uint32_t kWmDwmColorizationColorChanged = 0x0320;
inline constexpr std::uint32_t kSmtoAbortIfHung = 0x0002;
inline constexpr std::int32_t kShcneAssocChanged = 0x08000000;
inline constexpr std::uint32_t kShcnfIdList = 0x0000;

class Win32Api {
 public:
  virtual ~Win32Api() = default;

  /// RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key).
  virtual std::uint32_t reg_open_key(std::u16string_view path, std::uint32_t access, RegKey& key) = 0;
  /// RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, no class, REG_OPTION_NON_VOLATILE,
  /// access, no security, &key, no disposition): missing keys along the path are created.
  virtual std::uint32_t reg_create_key(std::u16string_view path, std::uint32_t access, RegKey& key) = 0;
  /// RegQueryValueExW(key, name, nullptr, &type, data, &size). `size` holds the
  /// buffer's length on the way in (never more than the span holds) and the
  /// value's length on the way out; a buffer that is too small answers
  /// kErrorMoreData with the length needed. An empty span is a null data
  /// pointer: the call only reports the type and length, and succeeds.
  virtual std::uint32_t reg_query_value(RegKey key, std::u16string_view name, std::uint32_t& type,
                                        std::span<std::uint8_t> buffer, std::uint32_t& size) = 0;
  /// RegSetValueExW(key, name, 0, type, data, data.size()). Text types
  /// (is_registry_text_type) are passed with a zero unit after the data, so
  /// Windows' look past the end stays in bounds: text whose last unit is not
  /// zero is stored with a terminating zero unit added.
  virtual std::uint32_t reg_set_value(RegKey key, std::u16string_view name, std::uint32_t type,
                                      std::span<const std::uint8_t> data) = 0;
  /// RegDeleteValueW(key, name).
  virtual std::uint32_t reg_delete_value(RegKey key, std::u16string_view name) = 0;
  /// RegCloseKey(key).
  virtual std::uint32_t reg_close_key(RegKey key) = 0;

  /// GetSystemMetrics(index).
  virtual std::int32_t get_system_metrics(std::int32_t index) = 0;

  /// SystemParametersInfoW(action, ui_param, pv_param, flags) for the actions
  /// whose pvParam is UTF-16 text: the buffer to fill (SPI_GETDESKWALLPAPER),
  /// a path with its terminating zero (SPI_SETDESKWALLPAPER) or none (an empty
  /// span is a null pointer, SPI_SETCURSORS). Answers the BOOL.
  virtual bool system_parameters_info(std::uint32_t action, std::uint32_t ui_param, std::span<char16_t> text,
                                      std::uint32_t flags) = 0;
  /// GetLastError().
  virtual std::uint32_t get_last_error() = 0;
  /// SendMessageTimeoutW(window, message, wparam, lparam, flags, timeout, no
  /// result), where lparam points at `text` (zero-terminated) or is 0 when
  /// `text` is empty. Answers whether the call returned non-zero.
  virtual bool send_message_timeout(std::uintptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                    std::u16string_view text, std::uint32_t flags, std::uint32_t timeout_ms) = 0;
  /// SHChangeNotify(event, flags, nullptr, nullptr).
  virtual void sh_change_notify(std::int32_t event, std::uint32_t flags) = 0;

  /// The system's text for a Windows error number, for log details.
  virtual std::string error_text(std::uint32_t error) = 0;
};

}  // namespace tamber::win32

#include <filesystem>
#include <memory>

#include "core/file_reads.h"
#include "core/file_sync.h"

namespace tamber::win32 {

/// The Windows API of this build: the real one on Windows; elsewhere the
/// simulated one, whose registry lives in `simulated_registry_file`, read
/// through `file_reads` and written through `file_sync` (both must outlive it).
std::unique_ptr<Win32Api> make_system_win32(const std::filesystem::path& simulated_registry_file,
                                            const FileSync& file_sync = system_file_sync(),
                                            const FileReads& file_reads = system_file_reads());

}  // namespace tamber::win32
