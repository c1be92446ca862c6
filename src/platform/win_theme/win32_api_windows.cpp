// RealWin32: the seam forwarded to the Windows API, wide-character calls
// throughout. Built on Windows only.
//
// The seam hands over views and spans; Windows wants zero-terminated texts and
// DWORD lengths. Every text is copied into a zero-terminated wide string, and
// every length Windows may write up to is the smaller of what the caller asked
// for and what the span really holds, so Windows never writes past a buffer.
#ifdef _WIN32

// windows.h comes first: the other Windows headers build on it.
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/win_theme/win32_api.h"

namespace tamber::win32 {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");
static_assert(sizeof(RegKey) >= sizeof(HKEY), "a key handle fits the seam's key");

HKEY as_hkey(RegKey key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
RegKey as_key(HKEY key) { return static_cast<RegKey>(reinterpret_cast<std::uintptr_t>(key)); }

// A zero-terminated wide copy of a text the caller handed over as a view.
class WideText {
 public:
  explicit WideText(std::u16string_view text) : text_(text) {}
  const wchar_t* get() const { return reinterpret_cast<const wchar_t*>(text_.c_str()); }

 private:
  std::u16string text_;
};

DWORD dword_length(std::size_t length) {
  return static_cast<DWORD>(std::min<std::size_t>(length, std::numeric_limits<DWORD>::max()));
}

class RealWin32 final : public Win32Api {
 public:
  std::uint32_t reg_open_key(std::u16string_view path, std::uint32_t access, RegKey& key) override {
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, WideText(path).get(), 0, access, &opened);
    key = status == ERROR_SUCCESS ? as_key(opened) : 0;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_create_key(std::u16string_view path, std::uint32_t access, RegKey& key) override {
    HKEY created = nullptr;
    const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, WideText(path).get(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           access, nullptr, &created, nullptr);
    key = status == ERROR_SUCCESS ? as_key(created) : 0;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_query_value(RegKey key, std::u16string_view name, std::uint32_t& type,
                                std::span<std::uint8_t> buffer, std::uint32_t& size) override {
    DWORD value_type = REG_NONE;
    // Windows writes up to this many bytes: never more than the span holds.
    DWORD length = std::min<DWORD>(size, dword_length(buffer.size()));
    // An empty span is a null data pointer: Windows then only reports the size.
    const LSTATUS status = RegQueryValueExW(as_hkey(key), WideText(name).get(), nullptr, &value_type,
                                            buffer.empty() ? nullptr : buffer.data(), &length);
    type = value_type;
    size = length;
    return static_cast<std::uint32_t>(status);
  }

  std::uint32_t reg_set_value(RegKey key, std::u16string_view name, std::uint32_t type,
                              std::span<const std::uint8_t> data) override {
    if (data.size() > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_PARAMETER;
    const auto length = static_cast<DWORD>(data.size());
    if (is_registry_text_type(type) && !data.empty()) {
      // Windows reads the unit after text data to find a terminating zero the
      // length left out: the copy has one, so that read stays in our buffer.
      std::vector<std::uint8_t> terminated(data.begin(), data.end());
      terminated.insert(terminated.end(), {0, 0});
      return static_cast<std::uint32_t>(
          RegSetValueExW(as_hkey(key), WideText(name).get(), 0, type, terminated.data(), length));
    }
    return static_cast<std::uint32_t>(
        RegSetValueExW(as_hkey(key), WideText(name).get(), 0, type, data.empty() ? nullptr : data.data(), length));
  }

  std::uint32_t reg_delete_value(RegKey key, std::u16string_view name) override {
    return static_cast<std::uint32_t>(RegDeleteValueW(as_hkey(key), WideText(name).get()));
  }

  std::uint32_t reg_close_key(RegKey key) override { return static_cast<std::uint32_t>(RegCloseKey(as_hkey(key))); }

  std::int32_t get_system_metrics(std::int32_t index) override { return GetSystemMetrics(index); }

  bool system_parameters_info(std::uint32_t action, std::uint32_t ui_param, std::span<char16_t> text,
                              std::uint32_t flags) override {
    if (text.empty()) return SystemParametersInfoW(action, ui_param, nullptr, flags) != FALSE;
    if (action == SPI_GETDESKWALLPAPER) {
      // uiParam is the buffer's length in units: no more than the span holds.
      const UINT room = static_cast<UINT>(std::min<std::size_t>(ui_param, text.size()));
      return SystemParametersInfoW(action, room, text.data(), flags) != FALSE;
    }
    // Windows reads a text argument up to its zero unit, so it must have one.
    std::u16string terminated(text.data(), text.size());
    if (terminated.find(u'\0') == std::u16string::npos) terminated.push_back(u'\0');
    return SystemParametersInfoW(action, ui_param, terminated.data(), flags) != FALSE;
  }

  std::uint32_t get_last_error() override { return GetLastError(); }

  bool send_message_timeout(std::uintptr_t window, std::uint32_t message, std::uintptr_t wparam,
                            std::u16string_view text, std::uint32_t flags, std::uint32_t timeout_ms) override {
    const WideText owned(text);
    const LPARAM lparam = text.empty() ? 0 : reinterpret_cast<LPARAM>(owned.get());
    return SendMessageTimeoutW(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam), lparam, flags,
                               timeout_ms, nullptr) != 0;
  }

  void sh_change_notify(std::int32_t event, std::uint32_t flags) override {
    SHChangeNotify(event, flags, nullptr, nullptr);
  }

  std::string error_text(std::uint32_t error) override {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length != 0 && text != nullptr) {
      message = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
    }
    if (text != nullptr) LocalFree(text);
    // System messages end with a line break (and sometimes a space before it).
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
      message.pop_back();
    }
    if (message.empty()) message = "Windows error " + std::to_string(error) + ".";
    return message;
  }
};

}  // namespace

std::unique_ptr<Win32Api> make_system_win32(const std::filesystem::path&, const FileSync&, const FileReads&) {
  return std::make_unique<RealWin32>();
}

}  // namespace tamber::win32

#endif  // _WIN32
