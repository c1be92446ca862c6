// RealWin32: the seam forwarded to the Windows API. Built on Windows only.
#ifdef _WIN32

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "core/utf.h"
#include "platform/win_theme/win32_api.h"

namespace tamber::win32 {
namespace {

HKEY as_hkey(RegKey key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
RegKey as_key(HKEY key) { return static_cast<RegKey>(reinterpret_cast<std::uintptr_t>(key)); }
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class RealWin32 final : public Win32Api {
 public:
  std::uint32_t reg_open_key(std::u16string_view path, std::uint32_t access, RegKey& key) override {
    HKEY opened = nullptr;
    const std::u16string text(path);
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wide(text), 0, access, &opened);
    key = status == ERROR_SUCCESS ? as_key(opened) : 0;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_create_key(std::u16string_view path, std::uint32_t access, RegKey& key) override {
    HKEY created = nullptr;
    const std::u16string text(path);
    const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(text), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           access, nullptr, &created, nullptr);
    key = status == ERROR_SUCCESS ? as_key(created) : 0;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_query_value(RegKey key, std::u16string_view name, std::uint32_t& type,
                                std::span<std::uint8_t> buffer, std::uint32_t& size) override {
    const std::u16string text(name);
    DWORD value_type = 0;
    DWORD length = size;
    const LSTATUS status = RegQueryValueExW(as_hkey(key), wide(text), nullptr, &value_type,
                                            buffer.empty() ? nullptr : buffer.data(), &length);
    type = value_type;
    size = length;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_set_value(RegKey key, std::u16string_view name, std::uint32_t type,
                              std::span<const std::uint8_t> data) override {
    const std::u16string text(name);
    return static_cast<std::uint32_t>(
        RegSetValueExW(as_hkey(key), wide(text), 0, type, data.data(), static_cast<DWORD>(data.size())));
  }

  std::uint32_t reg_delete_value(RegKey key, std::u16string_view name) override {
    const std::u16string text(name);
    return static_cast<std::uint32_t>(RegDeleteValueW(as_hkey(key), wide(text)));
  }

  std::uint32_t reg_close_key(RegKey key) override { return static_cast<std::uint32_t>(RegCloseKey(as_hkey(key))); }

  std::int32_t get_system_metrics(std::int32_t index) override { return GetSystemMetrics(index); }

  bool system_parameters_info(std::uint32_t action, std::uint32_t ui_param, std::span<char16_t> text,
                              std::uint32_t flags) override {
    return SystemParametersInfoW(action, ui_param, text.empty() ? nullptr : text.data(), flags) != FALSE;
  }

  std::uint32_t get_last_error() override { return GetLastError(); }

  bool send_message_timeout(std::uintptr_t window, std::uint32_t message, std::uintptr_t wparam,
                            std::u16string_view text, std::uint32_t flags, std::uint32_t timeout_ms) override {
    const std::u16string owned(text);
    const LPARAM lparam = text.empty() ? 0 : reinterpret_cast<LPARAM>(owned.c_str());
    return SendMessageTimeoutW(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam), lparam, flags,
                               timeout_ms, nullptr) != 0;
  }

  void sh_change_notify(std::int32_t event, std::uint32_t flags) override {
    SHChangeNotify(event, flags, nullptr, nullptr);
  }

  std::string error_text(std::uint32_t error) override {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? utf16_to_utf8(std::u16string_view(reinterpret_cast<char16_t*>(text), length))
                                 : std::string("Windows error ") + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
  }
};

}  // namespace

std::unique_ptr<Win32Api> make_system_win32(const std::filesystem::path&) { return std::make_unique<RealWin32>(); }

}  // namespace tamber::win32

#endif  // _WIN32
