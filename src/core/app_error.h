// AppError: the one error value of the backend. Lower layers (SQLite, the file
// system, the JSON layer) are turned into an AppError where they fail, by the
// fixed conversions below; the technical detail stays in the backend's log.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace tamber {

enum class ErrorCode : std::uint8_t {
  ManifestInvalid = 0,
  SafetyViolation = 1,
  NotFound = 2,
  Conflict = 3,
  Unsupported = 4,
  Filesystem = 5,
  Database = 6,
  Archive = 7,
  InstallRolledBack = 8,
  InstallRollbackFailed = 9,
  Internal = 10,
};

/// The camelCase word the page receives ("manifestInvalid").
std::string_view error_code_json_text(ErrorCode code);
/// The snake_case word a log line shows ("manifest_invalid").
std::string_view error_code_log_name(ErrorCode code);
/// The enumerator's own name ("ManifestInvalid"), for developers.
std::string_view error_code_enumerator_name(ErrorCode code);

struct AppError {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  std::optional<std::string> hint;
  std::optional<std::string> log_detail;

  friend bool operator==(const AppError&, const AppError&) = default;
};

AppError new_app_error(ErrorCode code, std::string message);
AppError with_error_hint(AppError error, std::string hint);
AppError with_error_detail(AppError error, std::string detail);

/// A JSON reader or writer failure; `description` names line and column when known.
AppError manifest_json_error(std::string description);
/// Why SQLite failed, as far as the user can act on it: a full disk (SQLITE_FULL,
/// or an I/O error whose system error is a full disk) or anything else.
enum class DatabaseErrorKind { Other, DiskFull };

/// An SQLite failure; `description` is the library's own text. Every kind but a
/// full disk shares one message.
AppError app_error_from_sqlite(std::string description, DatabaseErrorKind kind = DatabaseErrorKind::Other);

/// The kind of a failed file operation, as the messages distinguish it.
enum class FileErrorKind { Missing, Denied, Exists, DiskFull, Other };

/// Maps a Windows error number onto its kind (2, 3, 15, 53, 67 missing; 5 denied;
/// 80, 183 exists; 39, 112 disk full).
FileErrorKind file_error_kind_from_windows(std::uint32_t windows_error);
/// Maps a POSIX errno onto the same kinds (ENOSPC and EDQUOT: disk full).
FileErrorKind file_error_kind_from_errno(int error_number);

AppError app_error_from_io(FileErrorKind kind, std::string description);
/// A failed standard-library file operation.
AppError app_error_from_io(const std::error_code& error, std::string_view what = {});

/// Whether a failed file operation ran out of space on its disk (or of the
/// user's quota there).
bool is_disk_full(const std::error_code& error);
/// Whether the error is the full-disk error that the conversions above make.
bool is_disk_full(const AppError& error);
/// The error a caller answers for a failed write: its own, unless the disk was
/// full, which is then said as such (with the caller's detail).
AppError disk_full_or(const std::error_code& error, AppError own);

/// Display: the message alone.
std::ostream& operator<<(std::ostream& out, const AppError& error);
/// Debug: the type name and the four fields.
std::string debug_string(const AppError& error);
/// The log entry's detail: "[log_name] message" then " :: detail" when there is one.
std::string format_optional_detail(const AppError& error);

}  // namespace tamber
