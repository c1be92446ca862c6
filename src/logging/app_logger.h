// AppLogger: the structured log of the backend. Each entry is kept in a ring of
// the latest 500 entries (which `logs_recent` reads) and appended at once as one
// JSON line to the day's file, "lumekits-YYYY-MM-DD.jsonl" in the logs folder.
// Logging never fails its caller: every file-system failure is swallowed, and
// the entry stays in the ring all the same.
//
// Lock order: the database lock of the AppState, when held, is always taken
// before the ring's lock, which is held only inside the logger's own calls.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/clock.h"
#include "logging/log_entry.h"

namespace tamber {

inline constexpr std::size_t kLogRingCapacity = 500;

class AppLogger {
 public:
  /// Creates the logs folder (ignoring any failure); the ring starts empty and
  /// the verbose flag off.
  AppLogger(std::filesystem::path logs_folder, std::shared_ptr<const Clock> clock);
  AppLogger(const AppLogger&) = delete;
  AppLogger& operator=(const AppLogger&) = delete;

  /// Records one entry: the clock is read once, so the entry's time and the
  /// date of the file it goes to always agree.
  void write(LogLevel level, LogScope scope, std::string message, std::optional<std::string> detail = std::nullopt);

  /// The newest `count` entries (all when there are fewer), oldest first.
  std::vector<LogEntry> recent(std::size_t count) const;

  const std::filesystem::path& folder() const { return folder_; }
  const Clock& clock() const { return *clock_; }

  /// Follows the setting verboseLogging. Every level is written either way:
  /// nothing in the system logs at debug level.
  void set_verbose(bool verbose) { verbose_.store(verbose); }
  bool verbose() const { return verbose_.load(); }

 private:
  void append_to_ring(LogEntry entry);
  void append_to_file(std::string line, TimePoint moment) const;

  std::filesystem::path folder_;
  std::shared_ptr<const Clock> clock_;
  std::atomic<bool> verbose_{false};

  // A fixed ring: the room for 500 entries is made once and never grows.
  mutable std::mutex ring_mutex_;
  std::unique_ptr<std::array<LogEntry, kLogRingCapacity>> ring_;
  std::size_t ring_start_ = 0;  // the oldest entry
  std::size_t ring_size_ = 0;
};

/// The daily file's name for a moment: "lumekits-2026-12-13.jsonl".
std::string daily_log_file_name(TimePoint moment);

void write_log_entry(AppLogger& logger, LogLevel level, LogScope scope, std::string message,
                     std::optional<std::string> detail = std::nullopt);
/// Level info, no detail.
void log_info(AppLogger& logger, LogScope scope, std::string message);
/// Level error: the error's message, and as detail `format_optional_detail`
/// ("[not_found] message :: technical detail"). The hint is not logged.
void log_app_error(AppLogger& logger, LogScope scope, const AppError& error);
std::vector<LogEntry> recent_log_entries(const AppLogger& logger, std::size_t count);

}  // namespace tamber
