// SimulatedWin32: the Windows API as Tamber uses it, simulated for Linux and for
// tests. The registry behaves as Windows' does where theming can tell: key and
// value names compare without regard to case and keep the case they were
// created with, values keep their raw type and bytes, and failures answer the
// Windows error numbers. With a file, the registry lives in that JSON document
// (normally <data root>/sandbox/windows-registry.json) and is saved after every
// change; a change the file cannot take is undone and fails with
// ERROR_REGISTRY_IO_FAILED. A file that exists but cannot be read whole, or
// does not hold a registry, is never taken for an empty one (the next change
// would write that over it): every call that reads or changes the registry
// fails with ERROR_REGISTRY_CORRUPT, whose text names the file, until the
// file can be read. Tests can make chosen calls fail and read the journal of
// every call.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/file_reads.h"
#include "core/file_sync.h"
#include "platform/win_theme/win32_api.h"

namespace tamber::win32 {

enum class Win32Call {
  RegOpenKey,
  RegCreateKey,
  RegQueryValue,
  RegSetValue,
  RegDeleteValue,
  RegCloseKey,
  GetSystemMetrics,
  SystemParametersInfo,
  SendMessageTimeout,
  ShChangeNotify,
};

struct JournalEntry {
  Win32Call call;
  // The key path, the value name, the metric index, "0x<action> <text>" for
  // system parameters, "0x<message> <text>" for a broadcast, "0x<event>" for
  // the shell notification.
  std::string subject;
  std::uint32_t result = kErrorSuccess;
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

/// One stored registry value, as `registry_value` answers it.
struct SimulatedValue {
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
  friend bool operator==(const SimulatedValue&, const SimulatedValue&) = default;
};

class SimulatedWin32 final : public Win32Api {
 public:
  /// An empty registry in memory only.
  SimulatedWin32();
  /// The registry stored in `file`, read through `file_reads` and written
  /// again at every change through `file_sync` (both must outlive the
  /// registry); a missing file starts empty.
  explicit SimulatedWin32(std::filesystem::path file, const FileSync& file_sync = system_file_sync(),
                          const FileReads& file_reads = system_file_reads());
  ~SimulatedWin32() override;

  std::uint32_t reg_open_key(std::u16string_view path, std::uint32_t access, RegKey& key) override;
  std::uint32_t reg_create_key(std::u16string_view path, std::uint32_t access, RegKey& key) override;
  std::uint32_t reg_query_value(RegKey key, std::u16string_view name, std::uint32_t& type,
                                std::span<std::uint8_t> buffer, std::uint32_t& size) override;
  std::uint32_t reg_set_value(RegKey key, std::u16string_view name, std::uint32_t type,
                              std::span<const std::uint8_t> data) override;
  std::uint32_t reg_delete_value(RegKey key, std::u16string_view name) override;
  std::uint32_t reg_close_key(RegKey key) override;
  std::int32_t get_system_metrics(std::int32_t index) override;
  /// The wallpaper lives where Windows keeps it, the value Wallpaper of
  /// Control Panel\Desktop, written when SPIF_UPDATEINIFILE is given; the
  /// session's wallpaper (what SPI_GETDESKWALLPAPER answers) is the last one
  /// set, else the registry's. SPI_SETCURSORS only goes to the journal.
  bool system_parameters_info(std::uint32_t action, std::uint32_t ui_param, std::span<char16_t> text,
                              std::uint32_t flags) override;
  std::uint32_t get_last_error() override;
  bool send_message_timeout(std::uintptr_t window, std::uint32_t message, std::uintptr_t wparam,
                            std::u16string_view text, std::uint32_t flags, std::uint32_t timeout_ms) override;
  void sh_change_notify(std::int32_t event, std::uint32_t flags) override;
  std::string error_text(std::uint32_t error) override;

  // --- test controls -------------------------------------------------------

  /// The screen the metrics report; 1920 by 1080 unless set.
  void set_screen_metrics(std::int32_t width, std::int32_t height);
  /// Which calls a fault hits: with `key` set, only calls on that key (its
  /// path, compared as Windows compares names); with `value` set too, only
  /// value calls on that value. Empty matches any.
  struct FaultTarget {
    std::u16string key;
    std::u16string value;
  };
  /// The call of this kind (on `target`) after `skip` matching ones fails with
  /// `error` (without any effect; a failed system-parameters call sets the last
  /// error). Several faults of one kind queue up in order.
  void fail_call(Win32Call call, std::uint32_t error, int skip = 0, FaultTarget target = {});
  /// Every call so far, in order.
  std::vector<JournalEntry> journal() const;
  /// Hands each call's journal entry to `observer` once the call has had its
  /// effect (a change is already saved to the file). The observer runs under
  /// the simulator's lock and must not call it; crash tests stop the process
  /// there.
  void observe_calls(std::function<void(const JournalEntry&)> observer);
  /// Keys still open.
  std::size_t open_key_count() const;
  /// Reads a value directly, bypassing handles and faults; UTF-8 names.
  std::optional<SimulatedValue> registry_value(std::string_view path, std::string_view name) const;
  /// Whether a key exists; UTF-8 path.
  bool registry_key_exists(std::string_view path) const;

  struct Key;  // a node of the registry tree

 private:
  struct Fault {
    Win32Call call;
    std::uint32_t error;
    int skip;
    FaultTarget target;  // folded
  };
  struct Handle {
    Key* key;
    std::uint32_t access;
    std::u16string path;  // folded
  };

  std::optional<std::uint32_t> take_fault(Win32Call call, std::u16string_view key = {},
                                          std::u16string_view value = {});
  std::u16string key_path_of(RegKey key) const;
  std::uint32_t record(Win32Call call, std::string subject, std::uint32_t result);
  Key* find_key(std::u16string_view path, std::uint32_t& error) const;
  /// Whether the registry is in its file now (always, without a file).
  /// kErrorSuccess, kErrorDiskFull, or kErrorRegistryIoFailed for any other failure.
  std::uint32_t save() const;
  /// Reads the file into the registry, or says in unreadable_ why it cannot.
  void load();
  /// Whether the registry holds what its file does: loaded now if an earlier
  /// reading failed.
  bool readable();

  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> file_;
  const FileSync& file_sync_ = system_file_sync();
  const FileReads& file_reads_ = system_file_reads();
  std::optional<std::string> unreadable_;  // why the file could not be read, while it cannot
  std::unique_ptr<Key> root_;
  std::map<RegKey, Handle> handles_;
  RegKey next_handle_ = 0x100;
  std::int32_t screen_width_ = 1920;
  std::int32_t screen_height_ = 1080;
  std::uint32_t last_error_ = kErrorSuccess;
  std::optional<std::u16string> session_wallpaper_;  // set in this process, not read from the registry
  std::deque<Fault> faults_;
  std::vector<JournalEntry> journal_;
  std::function<void(const JournalEntry&)> observer_;
};

}  // namespace tamber::win32
