// The conformance suite in the Windows test program runs against the real
// Windows API (RealWin32), in this process's own registry.
#include <windows.h>

#include "support/win32_conformance_system.h"

namespace tamber::testing {
namespace {

// wine's ntdll exports wine_get_version; Windows' does not.
bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

ConformanceSystem open_conformance_system() {
  return ConformanceSystem{win32::make_system_win32({}), running_under_wine()};
}

void remove_registry_tree(ConformanceSystem&, std::u16string_view path) {
  const std::u16string text(path);
  const auto wide = [](const std::u16string& key) { return reinterpret_cast<const wchar_t*>(key.c_str()); };
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(text));
  RegDeleteKeyW(HKEY_CURRENT_USER, wide(text));
  // The parent goes too once no other run keeps a key in it (deleting a key
  // that still has subkeys fails).
  if (const auto cut = text.rfind(u'\\'); cut != std::u16string::npos) {
    RegDeleteKeyW(HKEY_CURRENT_USER, wide(text.substr(0, cut)));
  }
}

}  // namespace tamber::testing
