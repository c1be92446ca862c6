// LogEntry: one record of the structured log, with its level and the area of
// the system it belongs to. Entries are plain values that every reader copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamber {

enum class LogLevel { Debug, Info, Warn, Error };

enum class LogScope {
  Startup,
  Database,
  Import,
  Export,
  Validation,
  Compatibility,
  Install,
  Rollback,
  Restore,
  Snapshot,
  Filesystem,
  Creator,
  DesktopLayer,
};

/// "debug", "info", "warn", "error".
std::string_view log_level_text(LogLevel level);
/// "startup" ... "desktopLayer".
std::string_view log_scope_text(LogScope scope);

struct LogEntry {
  std::string at;  // current_timestamp form
  LogLevel level = LogLevel::Info;
  LogScope scope = LogScope::Startup;
  std::string message;
  std::optional<std::string> detail;  // an empty text is a present detail

  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

}  // namespace tamber
