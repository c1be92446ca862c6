#include "platform/win_theme/registry_engine.h"

#include <fmt/format.h>

#include "core/utf.h"

namespace tamber {
namespace {

constexpr std::uint32_t kFirstQueryBytes = 2048;
// A value that keeps growing between queries is given up on as unreadable.
constexpr int kMaxQueries = 8;
constexpr std::uint32_t kLargestRegistryType = 11;  // REG_QWORD

// Closes a key when the scope ends, whatever path leaves it.
class OpenKey {
 public:
  OpenKey(win32::Win32Api& api, win32::RegKey key) : api_(api), key_(key) {}
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_ != 0) api_.reg_close_key(key_);
  }

 private:
  win32::Win32Api& api_;
  win32::RegKey key_;
};

// Registry text: little-endian units up to the first zero unit; a last odd
// byte is dropped, and of a multi-string only the first string survives.
std::string registry_text(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return utf16_to_utf8(units);
}

RegVal value_from(std::uint32_t type, std::span<const std::uint8_t> bytes) {
  switch (type) {
    case win32::kRegDword: {
      if (bytes.size() < 4) return RegVal::dword(0);
      return RegVal::dword(static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    }
    case win32::kRegExpandSz: return RegVal::expand_sz(registry_text(bytes));
    case win32::kRegBinary: return RegVal::binary({bytes.begin(), bytes.end()});
    default:
      if (type > kLargestRegistryType) return RegVal::absent();
      return RegVal::sz(registry_text(bytes));
  }
}

std::vector<std::uint8_t> text_data(const std::string& text) {
  std::vector<std::uint8_t> data;
  for (const char16_t unit : utf8_to_utf16(text)) {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

std::uint32_t type_of(RegValKind kind) {
  switch (kind) {
    case RegValKind::Dword: return win32::kRegDword;
    case RegValKind::Sz: return win32::kRegSz;
    case RegValKind::ExpandSz: return win32::kRegExpandSz;
    case RegValKind::Binary: return win32::kRegBinary;
    case RegValKind::Absent: break;
  }
  return win32::kRegNone;
}

std::vector<std::uint8_t> data_of(const RegVal& value) {
  switch (value.kind) {
    case RegValKind::Dword:
      return {static_cast<std::uint8_t>(value.number), static_cast<std::uint8_t>(value.number >> 8),
              static_cast<std::uint8_t>(value.number >> 16), static_cast<std::uint8_t>(value.number >> 24)};
    case RegValKind::Sz:
    case RegValKind::ExpandSz: return text_data(value.text);
    case RegValKind::Binary: return value.bytes;
    case RegValKind::Absent: break;
  }
  return {};
}

// A registry that cannot grow for want of disk space is said as such, and
// one that cannot be read at all as that.
AppError registry_error(win32::Win32Api& api, std::uint32_t status, std::string message, std::string detail) {
  if (status == win32::kErrorRegistryCorrupt) return unreadable_registry_error(api, status, std::move(detail));
  if (file_error_kind_from_windows(status) == FileErrorKind::DiskFull) {
    return app_error_from_io(FileErrorKind::DiskFull, std::move(detail));
  }
  return with_error_detail(new_app_error(ErrorCode::Filesystem, std::move(message)), std::move(detail));
}

AppError not_opened(win32::Win32Api& api, const RegWrite& write, std::uint32_t status) {
  return registry_error(api, status, "A Windows personalization setting could not be opened.",
                        fmt::format("{}: {}", write.path, api.error_text(status)));
}

AppError not_written(win32::Win32Api& api, const RegWrite& write, std::uint32_t status) {
  return registry_error(api, status, "A Windows personalization setting could not be written.",
                        fmt::format("{}\\{}: {}", write.path, write.name, api.error_text(status)));
}

ThemeRestore restore_record(ThemeAspect aspect, std::string summary, std::vector<RegWrite> captures,
                            RegistryPostAction post) {
  return ThemeRestore{
      .platform = Platform::Windows,
      .aspect = aspect,
      .summary = std::move(summary),
      .data = BoxedJson(win_restore_json(WinRestore{std::move(captures), post})),
  };
}

}  // namespace

namespace {

// What a value holds now; absent when its key or the value cannot be read,
// and `unreadable` set to the error when the registry as a whole cannot be.
RegVal capture(win32::Win32Api& api, std::string_view path, std::string_view name, std::uint32_t& unreadable) {
  unreadable = win32::kErrorSuccess;
  win32::RegKey key = 0;
  if (const std::uint32_t status = api.reg_open_key(utf8_to_utf16(path), win32::kKeyRead, key);
      status != win32::kErrorSuccess) {
    if (is_unreadable_registry(status)) unreadable = status;
    return RegVal::absent();
  }
  const OpenKey closer(api, key);
  const std::u16string value_name = utf8_to_utf16(name);
  std::vector<std::uint8_t> buffer(kFirstQueryBytes);
  for (int attempt = 0; attempt < kMaxQueries; ++attempt) {
    std::uint32_t type = 0;
    auto size = static_cast<std::uint32_t>(buffer.size());
    const std::uint32_t status = api.reg_query_value(key, value_name, type, buffer, size);
    if (status == win32::kErrorMoreData) {
      buffer.resize(size);
      continue;
    }
    if (status != win32::kErrorSuccess) {
      if (is_unreadable_registry(status)) unreadable = status;
      return RegVal::absent();
    }
    return value_from(type, std::span(buffer).first(std::min<std::size_t>(size, buffer.size())));
  }
  return RegVal::absent();
}

}  // namespace

bool is_unreadable_registry(std::uint32_t status) { return status == win32::kErrorRegistryCorrupt; }

AppError unreadable_registry_error(win32::Win32Api& api, std::uint32_t status, std::string detail) {
  std::string message = fmt::format("The Windows registry could not be read. {}", api.error_text(status));
  return with_error_detail(new_app_error(ErrorCode::Filesystem, std::move(message)), std::move(detail));
}

RegVal capture_registry_value(win32::Win32Api& api, std::string_view path, std::string_view name) {
  std::uint32_t unreadable = win32::kErrorSuccess;
  return capture(api, path, name, unreadable);
}

Result<void> write_registry_value(win32::Win32Api& api, const RegWrite& write) {
  const std::u16string path = utf8_to_utf16(write.path);
  const std::u16string name = utf8_to_utf16(write.name);
  win32::RegKey key = 0;
  if (write.value.kind == RegValKind::Absent) {
    // A key or value that is already missing is what was asked for. Any other
    // refusal leaves the value in place, which is no undo.
    if (const std::uint32_t status = api.reg_open_key(path, win32::kKeySetValue, key);
        status != win32::kErrorSuccess) {
      if (status == win32::kErrorFileNotFound) return {};
      return fail(not_opened(api, write, status));
    }
    const OpenKey closer(api, key);
    if (const std::uint32_t status = api.reg_delete_value(key, name);
        status != win32::kErrorSuccess && status != win32::kErrorFileNotFound) {
      return fail(not_written(api, write, status));
    }
    return {};
  }
  if (const std::uint32_t status = api.reg_create_key(path, win32::kKeyAllAccess, key);
      status != win32::kErrorSuccess) {
    return fail(not_opened(api, write, status));
  }
  const OpenKey closer(api, key);
  const std::vector<std::uint8_t> data = data_of(write.value);
  if (const std::uint32_t status = api.reg_set_value(key, name, type_of(write.value.kind), data);
      status != win32::kErrorSuccess) {
    return fail(not_written(api, write, status));
  }
  return {};
}

void run_registry_post_action(win32::Win32Api& api, RegistryPostAction action) {
  constexpr std::uint32_t kTimeoutMs = 1000;
  switch (action) {
    case RegistryPostAction::BroadcastColor:
      api.send_message_timeout(win32::kHwndBroadcast, win32::kWmSettingChange, 0, u"ImmersiveColorSet",
                               win32::kSmtoAbortIfHung, kTimeoutMs);
      api.send_message_timeout(win32::kHwndBroadcast, win32::kWmDwmColorizationColorChanged, 0, u"",
                               win32::kSmtoAbortIfHung, kTimeoutMs);
      break;
    case RegistryPostAction::RefreshCursors:
      api.system_parameters_info(win32::kSpiSetCursors, 0, {}, win32::kSpifUpdateIniFile | win32::kSpifSendChange);
      break;
    case RegistryPostAction::RefreshIcons: api.sh_change_notify(win32::kShcneAssocChanged, win32::kShcnfIdList); break;
    case RegistryPostAction::None: break;
  }
}

std::expected<ThemeRestore, ThemeChangeFailure> apply_registry_writes(win32::Win32Api& api, ThemeAspect aspect,
                                                                      std::string summary,
                                                                      std::vector<RegWrite> writes,
                                                                      RegistryPostAction post,
                                                                      const BeforeThemeWrites& before_writes) {
  // Everything is captured before anything is written, so a target named twice
  // is captured both times with its value from before the change.
  // A registry that cannot be read at all says nothing of what its values
  // hold: taken as absent, the undo record would delete them. The change
  // stops before anything is written.
  std::vector<RegWrite> captures;
  captures.reserve(writes.size());
  for (const RegWrite& write : writes) {
    std::uint32_t unreadable = win32::kErrorSuccess;
    RegVal value = capture(api, write.path, write.name, unreadable);
    if (unreadable != win32::kErrorSuccess) {
      return std::unexpected(ThemeChangeFailure{unreadable_registry_error(api, unreadable, write.path), std::nullopt});
    }
    captures.push_back(RegWrite{write.path, write.name, std::move(value)});
  }
  if (before_writes) {
    if (auto kept = before_writes(restore_record(aspect, summary, captures, post)); !kept) {
      return std::unexpected(ThemeChangeFailure{std::move(kept).error(), std::nullopt});
    }
  }
  for (std::size_t i = 0; i < writes.size(); ++i) {
    auto written = write_registry_value(api, writes[i]);
    if (!written) {
      // The values written so far stay written: hand back what undoes them
      // (the failing one too, whose key may have been created).
      captures.resize(i + 1);
      return std::unexpected(ThemeChangeFailure{
          std::move(written).error(), restore_record(aspect, std::move(summary), std::move(captures), post)});
    }
  }
  run_registry_post_action(api, post);
  return restore_record(aspect, std::move(summary), std::move(captures), post);
}

Result<void> write_back_registry(win32::Win32Api& api, const WinRestore& restore) {
  for (const RegWrite& write : restore.writes) TRY_VOID(write_registry_value(api, write));
  run_registry_post_action(api, restore.post);
  return {};
}

}  // namespace tamber
