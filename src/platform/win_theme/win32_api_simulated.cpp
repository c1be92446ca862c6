/*
 * Answers registry, wallpaper, metrics and broadcast calls from a tree of keys held in memory,
 * which may be backed by a file. A registry call takes the one mutex, asks take_fault whether a
 * test wants it to fail, checks its input, works on the tree and ends in record, which journals
 * the result and tells the observer. The private helpers lock nothing themselves and count on the
 * caller holding the mutex. Opening or creating a key hands out a number that leads to a tree
 * node, and the value calls need that number with the right access bit. A change is made in the
 * tree first, then saved, and put back if saving fails, so that memory does not run ahead of the
 * file.
 */
#include "platform/win_theme/win32_api_simulated.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/utf.h"
#include "platform/win_theme/detail/simulated_registry.h"

namespace tamber::win32 {

namespace {

using registry_detail::fold;
using registry_detail::Key;
using registry_detail::split_path;

std::string subject_of(std::u16string_view path) { return utf16_to_utf8(path); }

// A key path as faults and handles compare it: folded parts, one backslash apart.
std::u16string folded_path(std::u16string_view path) {
  // Rebuilding the path from its parts, instead of folding it whole, gives `Control Panel\Desktop`
  // and `Control Panel\Desktop\` the same text, so plain string comparison is enough in
  // take_fault.
  std::u16string folded;
  for (const auto part : split_path(path)) {
    if (!folded.empty()) folded += u'\\';
    folded += fold(part);
  }
  return folded;
}

// Key paths are relative to HKEY_CURRENT_USER: Windows refuses one that starts
// at a root (empty parts elsewhere and a trailing backslash are passed over).
bool is_bad_key_path(std::u16string_view path) { return path.starts_with(u'\\'); }

}  // namespace

// file_ stays empty here. root_ is made at once because the path walks dereference it without a
// check.
SimulatedWin32::SimulatedWin32() : root_(std::make_unique<Key>()) {}

// file_sync and file_reads are kept as references, not copies, so a temporary passed for either
// would dangle after construction.
SimulatedWin32::SimulatedWin32(std::filesystem::path file, const FileSync& file_sync, const FileReads& file_reads)
    : file_(std::move(file)), file_sync_(file_sync), file_reads_(file_reads), root_(std::make_unique<Key>()) {
  // A failed reading does not end construction: the reason is kept in unreadable_, and readable()
  // tries again when a later call needs the registry.
  load();
}

// Defaulted here and not in the header, where Key is only declared: destroying the unique_ptr to
// the root needs the complete type.
SimulatedWin32::~SimulatedWin32() = default;

// Finds the first queued fault that matches this call and uses it up, or answers nothing. `key`
// must already be folded, while `value` is folded here. One call touches at most one matching
// fault: with fault A (skip 0) queued before B (skip 1), call 1 fails with A, call 2 only lowers
// B's skip to 0, and call 3 fails with B.
std::optional<std::uint32_t> SimulatedWin32::take_fault(Win32Call call, std::u16string_view key,
                                                        std::u16string_view value) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->call != call) continue;
    // An empty target matches anything, but a set one needs the caller to pass that argument. A
    // fault aimed at a value therefore passes over calls that name none, such as opening a key.
    if (!it->target.key.empty() && it->target.key != key) continue;
    if (!it->target.value.empty() && it->target.value != fold(value)) continue;
    // The search stops here even though the call goes through, so that faults queued later do not
    // count the same call as well.
    if (it->skip > 0) {
      --it->skip;
      return std::nullopt;
    }
    // Copied before the erase, which destroys the entry `it` points to. Each fault fires once.
    const std::uint32_t error = it->error;
    faults_.erase(it);
    return error;
  }
  return std::nullopt;
}

// Returns `result` unchanged so that a call can journal and answer in one statement. The observer
// runs before the caller gets its answer and with mutex_ held; the entry it receives is a
// reference into journal_, which a later call may move, so it must copy what it wants to keep.
std::uint32_t SimulatedWin32::record(Win32Call call, std::string subject, std::uint32_t result) {
  journal_.push_back({call, std::move(subject), result});
  if (observer_) observer_(journal_.back());
  return result;
}

// Walks from the root one folded part at a time and stops at the first one missing. Nothing is
// created, and `error` is set on both outcomes. The node stays owned by the tree.
Key* SimulatedWin32::find_key(std::u16string_view path, std::uint32_t& error) const {
  Key* key = root_.get();
  for (const auto part : split_path(path)) {
    const auto found = key->subkeys.find(fold(part));
    if (found == key->subkeys.end()) {
      error = kErrorFileNotFound;
      return nullptr;
    }
    key = found->second.get();
  }
  error = kErrorSuccess;
  return key;
}

std::uint32_t SimulatedWin32::reg_open_key(std::u16string_view path, std::uint32_t access, RegKey& key) {
  std::lock_guard lock(mutex_);
  // Cleared before any check, so each failing path leaves the caller with 0, which is never handed
  // out as a handle.
  key = 0;
  // Faults come before the path and file checks, so a test gets the error it chose even for a bad
  // path or an unreadable file.
  if (auto fault = take_fault(Win32Call::RegOpenKey, folded_path(path))) {
    return record(Win32Call::RegOpenKey, subject_of(path), *fault);
  }
  if (is_bad_key_path(path)) return record(Win32Call::RegOpenKey, subject_of(path), kErrorBadPathname);
  if (!readable()) return record(Win32Call::RegOpenKey, subject_of(path), kErrorRegistryCorrupt);
  std::uint32_t error = kErrorSuccess;
  Key* node = find_key(path, error);
  if (node == nullptr) return record(Win32Call::RegOpenKey, subject_of(path), error);
  // Numbers only go up and are not reused, so a closed handle stays invalid. Opening the same key
  // twice gives two handles, each with its own access and each to be closed.
  key = next_handle_++;
  // The raw pointer holds because each node sits in its own unique_ptr and does not move when
  // siblings are added. The rollbacks below erase only keys created in the same call, before any
  // handle to them exists.
  handles_.emplace(key, Handle{node, access, folded_path(path)});
  return record(Win32Call::RegOpenKey, subject_of(path), kErrorSuccess);
}

std::uint32_t SimulatedWin32::reg_create_key(std::u16string_view path, std::uint32_t access, RegKey& key) {
  std::lock_guard lock(mutex_);
  key = 0;
  if (auto fault = take_fault(Win32Call::RegCreateKey, folded_path(path))) {
    return record(Win32Call::RegCreateKey, subject_of(path), *fault);
  }
  if (is_bad_key_path(path)) return record(Win32Call::RegCreateKey, subject_of(path), kErrorBadPathname);
  if (!readable()) return record(Win32Call::RegCreateKey, subject_of(path), kErrorRegistryCorrupt);
  Key* node = root_.get();
  // The first key created, so that a change the file cannot keep is taken back.
  Key* first_created_in = nullptr;
  std::u16string first_created;
  for (const auto part : split_path(path)) {
    // operator[] adds an empty slot for a missing part, which the test below uses to tell a new
    // key from an existing one. The map key is folded, while `name` keeps the caller's spelling.
    auto& slot = node->subkeys[fold(part)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = std::u16string(part);
      if (first_created_in == nullptr) {
        first_created_in = node;
        first_created = fold(part);
      }
    }
    node = slot.get();
  }
  // If every part already existed, this is a plain open and the file is not written.
  if (first_created_in != nullptr) {
    if (const std::uint32_t saved = save(); saved != kErrorSuccess) {
      // Once one part is missing, all parts below it are new too, so erasing the topmost one
      // removes them all. For `Software\A\B` with only `Software` present, first_created_in is the
      // `Software` node and erasing `A` takes `B` with it.
      first_created_in->subkeys.erase(first_created);
      return record(Win32Call::RegCreateKey, subject_of(path), saved);
    }
  }
  key = next_handle_++;
  handles_.emplace(key, Handle{node, access, folded_path(path)});
  return record(Win32Call::RegCreateKey, subject_of(path), kErrorSuccess);
}

// `type` and `size` are left alone if the call fails before the value is found. After that they
// describe the stored value, even when it does not fit.
std::uint32_t SimulatedWin32::reg_query_value(RegKey key, std::u16string_view name, std::uint32_t& type,
                                              std::span<std::uint8_t> buffer, std::uint32_t& size) {
  std::lock_guard lock(mutex_);
  const std::string subject = subject_of(name);
  if (auto fault = take_fault(Win32Call::RegQueryValue, key_path_of(key), name)) {
    return record(Win32Call::RegQueryValue, subject, *fault);
  }
  // No readable() check is needed here or in the other handle calls: a handle is only issued after
  // readable() has answered true.
  const auto handle = handles_.find(key);
  if (handle == handles_.end()) return record(Win32Call::RegQueryValue, subject, kErrorInvalidHandle);
  if ((handle->second.access & kKeyQueryValue) == 0) {
    return record(Win32Call::RegQueryValue, subject, kErrorAccessDenied);
  }
  const auto found = handle->second.key->values.find(fold(name));
  if (found == handle->second.key->values.end()) return record(Win32Call::RegQueryValue, subject, kErrorFileNotFound);
  const SimulatedValue& value = found->second.value;
  type = value.type;
  const auto length = static_cast<std::uint32_t>(value.data.size());
  // The capacity is the smaller of what the caller claims and what the span holds. With size 100,
  // a span of 10 bytes and a stored value of 12, room is 10: the answer is kErrorMoreData, size
  // becomes 12 and nothing is copied.
  const std::uint32_t room = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(buffer.size()));
  size = length;
  // A null buffer asks for the length alone, which is no error.
  if (buffer.empty()) return record(Win32Call::RegQueryValue, subject, kErrorSuccess);
  if (room < length) return record(Win32Call::RegQueryValue, subject, kErrorMoreData);
  std::copy(value.data.begin(), value.data.end(), buffer.begin());
  return record(Win32Call::RegQueryValue, subject, kErrorSuccess);
}

std::uint32_t SimulatedWin32::reg_set_value(RegKey key, std::u16string_view name, std::uint32_t type,
                                            std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  const std::string subject = subject_of(name);
  if (auto fault = take_fault(Win32Call::RegSetValue, key_path_of(key), name)) {
    return record(Win32Call::RegSetValue, subject, *fault);
  }
  const auto handle = handles_.find(key);
  if (handle == handles_.end()) return record(Win32Call::RegSetValue, subject, kErrorInvalidHandle);
  if ((handle->second.access & kKeySetValue) == 0) return record(Win32Call::RegSetValue, subject, kErrorAccessDenied);
  // A copy, since a terminator may be added below and the caller's bytes are only lent for the
  // call.
  std::vector<std::uint8_t> stored(data.begin(), data.end());
  if (is_registry_text_type(type) && stored.size() >= 2) {
    // As Windows does: text whose last unit is not zero, followed (in the
    // caller's memory, here the seam's promised zero unit) by a zero unit,
    // gets that unit stored too. An odd last byte is the low half of the next unit.
    const std::size_t units = stored.size() / 2;
    // Looks at the last whole unit. The bytes 41 00 end in a non-zero unit, so they are stored as
    // 41 00 00 00; 41 00 00 00 already ends in zero and stays. With an odd length, 41 00 42 gets
    // nothing added, because the next unit would begin with 42.
    const bool last_is_zero = stored[2 * units - 2] == 0 && stored[2 * units - 1] == 0;
    const bool next_is_zero = stored.size() % 2 == 0 || stored.back() == 0;
    if (!last_is_zero && next_is_zero) stored.insert(stored.end(), {0, 0});
  }
  auto& values = handle->second.key->values;
  const std::u16string folded = fold(name);
  // Must be taken before operator[] below, which inserts the entry and would make a new value look
  // like an old one.
  std::optional<Key::NamedValue> previous;
  if (const auto found = values.find(folded); found != values.end()) previous = found->second;
  auto& slot = values[folded];
  // Only an entry without a name takes the caller's spelling, so writing `wallpaper` over
  // `Wallpaper` changes the data and keeps the old name.
  if (slot.name.empty()) slot.name = std::u16string(name);
  slot.value = SimulatedValue{type, std::move(stored)};
  if (const std::uint32_t saved = save(); saved != kErrorSuccess) {
    // A value the file cannot keep is not set: after a restart it would be gone.
    if (previous) {
      slot = std::move(*previous);
    } else {
      values.erase(folded);
    }
    return record(Win32Call::RegSetValue, subject, saved);
  }
  return record(Win32Call::RegSetValue, subject, kErrorSuccess);
}

std::uint32_t SimulatedWin32::reg_delete_value(RegKey key, std::u16string_view name) {
  std::lock_guard lock(mutex_);
  const std::string subject = subject_of(name);
  if (auto fault = take_fault(Win32Call::RegDeleteValue, key_path_of(key), name)) {
    return record(Win32Call::RegDeleteValue, subject, *fault);
  }
  const auto handle = handles_.find(key);
  if (handle == handles_.end()) return record(Win32Call::RegDeleteValue, subject, kErrorInvalidHandle);
  if ((handle->second.access & kKeySetValue) == 0) {
    return record(Win32Call::RegDeleteValue, subject, kErrorAccessDenied);
  }
  auto& values = handle->second.key->values;
  const auto found = values.find(fold(name));
  if (found == values.end()) return record(Win32Call::RegDeleteValue, subject, kErrorFileNotFound);
  // Moved out before the erase, so that a failed save can put back the same name, type and bytes.
  Key::NamedValue removed = std::move(found->second);
  values.erase(found);
  if (const std::uint32_t saved = save(); saved != kErrorSuccess) {
    values.emplace(fold(name), std::move(removed));
    return record(Win32Call::RegDeleteValue, subject, saved);
  }
  return record(Win32Call::RegDeleteValue, subject, kErrorSuccess);
}

std::uint32_t SimulatedWin32::reg_close_key(RegKey key) {
  std::lock_guard lock(mutex_);
  const std::string subject = fmt::format("{:#x}", key);
  // The path has to be looked up while the handle is still in the map. A close that fails by a
  // fault leaves the key open, and open_key_count still counts it.
  if (auto fault = take_fault(Win32Call::RegCloseKey, key_path_of(key))) {
    return record(Win32Call::RegCloseKey, subject, *fault);
  }
  if (handles_.erase(key) == 0) return record(Win32Call::RegCloseKey, subject, kErrorInvalidHandle);
  return record(Win32Call::RegCloseKey, subject, kErrorSuccess);
}

std::int32_t SimulatedWin32::get_system_metrics(std::int32_t index) {
  std::lock_guard lock(mutex_);
  std::int32_t answer = 0;
  if (index == kSmCxScreen) answer = screen_width_;
  if (index == kSmCyScreen) answer = screen_height_;
  // GetSystemMetrics has no error channel: a failure answers 0.
  if (take_fault(Win32Call::GetSystemMetrics)) answer = 0;
  // The entry says kErrorSuccess even when a fault forced the 0, and the fault's error number goes
  // unused.
  record(Win32Call::GetSystemMetrics, std::to_string(index), kErrorSuccess);
  return answer;
}

namespace {
constexpr std::u16string_view kDesktopKey = u"Control Panel\\Desktop";
constexpr std::u16string_view kWallpaperValue = u"Wallpaper";

// Without a zero unit, find answers npos and the whole span is the text. The view points into the
// caller's buffer, so it has to be copied to outlast the call.
std::u16string_view up_to_zero(std::span<const char16_t> text) {
  const std::u16string_view view(text.data(), text.size());
  return view.substr(0, view.find(u'\0'));
}
}  // namespace

// A false answer comes with its reason in last_error_, and the journal entry carries the same
// number. Success leaves last_error_ as it was.
bool SimulatedWin32::system_parameters_info(std::uint32_t action, std::uint32_t ui_param, std::span<char16_t> text,
                                            std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  std::string subject = fmt::format("{:#x}", action);
  if (action == kSpiSetDeskWallpaper) subject += " " + utf16_to_utf8(up_to_zero(text));
  if (auto fault = take_fault(Win32Call::SystemParametersInfo)) {
    last_error_ = *fault;
    record(Win32Call::SystemParametersInfo, std::move(subject), *fault);
    return false;
  }
  // Both wallpaper actions read or write the registry's value.
  if ((action == kSpiGetDeskWallpaper || action == kSpiSetDeskWallpaper) && !readable()) {
    last_error_ = kErrorRegistryCorrupt;
    record(Win32Call::SystemParametersInfo, std::move(subject), last_error_);
    return false;
  }
  if (action == kSpiGetDeskWallpaper) {
    // One unit of this room is kept for the terminating zero, which is why a room of 0 is refused:
    // `room - 1` would wrap around below.
    const std::size_t room = std::min<std::size_t>(ui_param, text.size());
    if (room == 0) {
      last_error_ = kErrorInvalidParameter;
      record(Win32Call::SystemParametersInfo, std::move(subject), last_error_);
      return false;
    }
    // Clearing the whole span first terminates whatever is copied, and leaves an empty text if no
    // wallpaper is found. With a room of 5, `C:\a.bmp` is cut to `C:\a` plus the zero, and the
    // call still succeeds.
    std::fill(text.begin(), text.end(), u'\0');
    std::uint32_t error = kErrorSuccess;
    const Key* desktop = find_key(kDesktopKey, error);
    // Tests whether a wallpaper was set, not whether its path is non-empty: after setting an empty
    // path the answer is empty, and the registry's value is not consulted.
    if (session_wallpaper_) {
      const std::size_t units = std::min(session_wallpaper_->size(), room - 1);
      std::copy_n(session_wallpaper_->begin(), units, text.begin());
    } else if (desktop != nullptr) {
      const auto found = desktop->values.find(fold(kWallpaperValue));
      if (found != desktop->values.end()) {
        const auto& data = found->second.value.data;
        // Whole units only, so an odd last byte is dropped. The registry keeps the low byte first:
        // 41 00 becomes 0x0041.
        const std::size_t units = std::min(data.size() / 2, room - 1);
        for (std::size_t i = 0; i < units; ++i) {
          text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
      }
    }
  } else if (action == kSpiSetDeskWallpaper) {
    const std::u16string_view path = up_to_zero(text);
    // The session's wallpaper changes at once; only SPIF_UPDATEINIFILE keeps
    // it in the user's registry for the next sign-in.
    const std::optional<std::u16string> previous_session = session_wallpaper_;
    // An owned copy, because `path` only views the caller's span.
    session_wallpaper_ = std::u16string(path);
    if ((flags & kSpifUpdateIniFile) != 0) {
      Key* node = root_.get();
      Key* first_created_in = nullptr;
      std::u16string first_created;
      // Creates `Control Panel` and `Desktop` if they are missing and notes the topmost new one,
      // as reg_create_key does, so that a failed save can remove them.
      for (const auto part : split_path(kDesktopKey)) {
        auto& slot = node->subkeys[fold(part)];
        if (!slot) {
          slot = std::make_unique<Key>();
          slot->name = std::u16string(part);
          if (first_created_in == nullptr) {
            first_created_in = node;
            first_created = fold(part);
          }
        }
        node = slot.get();
      }
      // The path as registry text, low byte first and ending in a zero unit: n units take 2n + 2
      // bytes, so an empty path is stored as two zero bytes.
      std::vector<std::uint8_t> data;
      for (const char16_t unit : path) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
      }
      data.push_back(0);
      data.push_back(0);
      const std::u16string folded = fold(kWallpaperValue);
      std::optional<Key::NamedValue> previous;
      if (const auto found = node->values.find(folded); found != node->values.end()) previous = found->second;
      auto& slot = node->values[folded];
      if (slot.name.empty()) slot.name = std::u16string(kWallpaperValue);
      slot.value = SimulatedValue{kRegSz, std::move(data)};
      if (const std::uint32_t saved = save(); saved != kErrorSuccess) {
        // The undo runs from the inside out. `node` may lie in the branch that first_created
        // names, so its value is dealt with before that branch is erased. The session's wallpaper
        // goes back too, so a failed call changes neither.
        if (previous) {
          slot = std::move(*previous);
        } else {
          node->values.erase(folded);
        }
        if (first_created_in != nullptr) first_created_in->subkeys.erase(first_created);
        session_wallpaper_ = previous_session;
        last_error_ = saved;
        record(Win32Call::SystemParametersInfo, std::move(subject), last_error_);
        return false;
      }
    }
  } else if (action != kSpiSetCursors) {
    // Reached by actions other than the two wallpaper ones and kSpiSetCursors, which has no branch
    // of its own and drops through to the success entry below.
    last_error_ = kErrorInvalidParameter;
    record(Win32Call::SystemParametersInfo, std::move(subject), last_error_);
    return false;
  }
  record(Win32Call::SystemParametersInfo, std::move(subject), kErrorSuccess);
  return true;
}

// Meant to be read right after system_parameters_info answers false. Registry calls return their
// error directly and do not set this number.
std::uint32_t SimulatedWin32::get_last_error() {
  std::lock_guard lock(mutex_);
  return last_error_;
}

// No window is reached: the message and its text go to the journal, and the window, flags and
// timeout are ignored. The answer is true unless a fault is queued, in which case the error number
// shows up only in the journal entry.
bool SimulatedWin32::send_message_timeout(std::uintptr_t, std::uint32_t message, std::uintptr_t,
                                          std::u16string_view text, std::uint32_t, std::uint32_t) {
  std::lock_guard lock(mutex_);
  std::string subject = fmt::format("{:#x}", message);
  if (!text.empty()) subject += " " + utf16_to_utf8(text);
  if (auto fault = take_fault(Win32Call::SendMessageTimeout)) {
    record(Win32Call::SendMessageTimeout, std::move(subject), *fault);
    return false;
  }
  record(Win32Call::SendMessageTimeout, std::move(subject), kErrorSuccess);
  return true;
}

// The call has no result to report, so take_fault is not asked and the entry is a success.
void SimulatedWin32::sh_change_notify(std::int32_t event, std::uint32_t) {
  std::lock_guard lock(mutex_);
  record(Win32Call::ShChangeNotify, fmt::format("{:#x}", event), kErrorSuccess);
}

std::string SimulatedWin32::error_text(std::uint32_t error) {
  std::lock_guard lock(mutex_);
  // The file is named only while it really cannot be read. The same number injected through
  // fail_call on a readable registry gets the general text below.
  if (error == kErrorRegistryCorrupt && unreadable_ && file_) {
    return fmt::format("The registry file {} {}; it is left as it is.", file_->string(), *unreadable_);
  }
  switch (error) {
    case kErrorSuccess: return "The operation completed successfully.";
    case kErrorFileNotFound: return "The system cannot find the file specified.";
    case kErrorAccessDenied: return "Access is denied.";
    case kErrorInvalidHandle: return "The handle is invalid.";
    case kErrorInvalidParameter: return "The parameter is incorrect.";
    case kErrorMoreData: return "More data is available.";
    case kErrorDiskFull: return "There is not enough space on the disk.";
    case kErrorRegistryCorrupt:
      return "The structure of one of the files containing registry data is corrupt, or the system's memory image "
             "of the file is corrupt, or the file could not be recovered because the alternate copy or log was "
             "absent or corrupt.";
    case kErrorRegistryIoFailed:
      return "An I/O operation initiated by the registry failed unrecoverably.";
    default: return fmt::format("Windows error {}.", error);
  }
}

void SimulatedWin32::set_screen_metrics(std::int32_t width, std::int32_t height) {
  std::lock_guard lock(mutex_);
  screen_width_ = width;
  screen_height_ = height;
}

void SimulatedWin32::fail_call(Win32Call call, std::uint32_t error, int skip, FaultTarget target) {
  std::lock_guard lock(mutex_);
  // The target is folded once on the way in, so that take_fault can compare it directly with the
  // folded paths kept in the handles.
  faults_.push_back({call, error, skip, FaultTarget{folded_path(target.key), fold(target.value)}});
}

// An unknown handle gives an empty path. Faults without a key can still hit such a call, while one
// aimed at a key cannot.
std::u16string SimulatedWin32::key_path_of(RegKey key) const {
  const auto handle = handles_.find(key);
  return handle == handles_.end() ? std::u16string() : handle->second.path;
}

// Returns a copy, so the caller can go through it while other threads add entries.
std::vector<JournalEntry> SimulatedWin32::journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

// Replaces the earlier observer; an empty function turns observing off.
void SimulatedWin32::observe_calls(std::function<void(const JournalEntry&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::size_t SimulatedWin32::open_key_count() const {
  std::lock_guard lock(mutex_);
  return handles_.size();
}

// Leaves the journal untouched, so a test can check the outcome without disturbing the calls it is
// counting. Nothing is returned both for a missing key and for a missing value;
// registry_key_exists tells the two apart.
std::optional<SimulatedValue> SimulatedWin32::registry_value(std::string_view path, std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::uint32_t error = kErrorSuccess;
  const Key* key = find_key(utf8_to_utf16(path), error);
  if (key == nullptr) return std::nullopt;
  const auto found = key->values.find(fold(utf8_to_utf16(name)));
  if (found == key->values.end()) return std::nullopt;
  return found->second.value;
}

bool SimulatedWin32::registry_key_exists(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::uint32_t error = kErrorSuccess;
  return find_key(utf8_to_utf16(path), error) != nullptr;
}

}  // namespace tamber::win32
