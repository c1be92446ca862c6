/*
 * Builds the application's errors and translates database, Windows, errno and std::error_code
 * failures into them. Each source is first reduced to a kind, the kind chooses a message for the
 * user, and the technical description goes into the log detail. A full disk leaves this path
 * early: disk_full_error gives it one message and hint, whichever layer met it. The last functions
 * write an error out as its message alone, as a full debug text or as a log line.
 */
#include "core/app_error.h"

#include <array>
#include <cerrno>

#include <fmt/format.h>

namespace tamber {
namespace {

struct CodeNames {
  std::string_view json;
  std::string_view log;
  std::string_view enumerator;
};

// Looked up by the numeric value of ErrorCode, so the rows must follow the order of its
// enumerators; a new code needs its row at the same place. The lookup uses at(), which throws for
// a value past the table instead of reading beyond it.
constexpr std::array<CodeNames, 11> kCodeNames{{
    {"manifestInvalid", "manifest_invalid", "ManifestInvalid"},
    {"safetyViolation", "safety_violation", "SafetyViolation"},
    {"notFound", "not_found", "NotFound"},
    {"conflict", "conflict", "Conflict"},
    {"unsupported", "unsupported", "Unsupported"},
    {"filesystem", "filesystem", "Filesystem"},
    {"database", "database", "Database"},
    {"archive", "archive", "Archive"},
    {"installRolledBack", "install_rolled_back", "InstallRolledBack"},
    {"installRollbackFailed", "install_rollback_failed", "InstallRollbackFailed"},
    {"internal", "internal", "Internal"},
}};

const CodeNames& names(ErrorCode code) { return kCodeNames.at(static_cast<std::size_t>(code)); }

std::string quoted_or_absent(const std::optional<std::string>& text) {
  return text ? fmt::format("Some(\"{}\")", *text) : std::string("None");
}

}  // namespace

std::string_view error_code_json_text(ErrorCode code) { return names(code).json; }
std::string_view error_code_log_name(ErrorCode code) { return names(code).log; }
std::string_view error_code_enumerator_name(ErrorCode code) { return names(code).enumerator; }

AppError new_app_error(ErrorCode code, std::string message) {
  return AppError{code, std::move(message), std::nullopt, std::nullopt};
}

// Takes the error by value and hands it back, so calls can be nested around new_app_error. A hint
// set earlier is replaced.
AppError with_error_hint(AppError error, std::string hint) {
  error.hint = std::move(hint);
  return error;
}

AppError with_error_detail(AppError error, std::string detail) {
  error.log_detail = std::move(detail);
  return error;
}

AppError manifest_json_error(std::string description) {
  return with_error_detail(
      with_error_hint(new_app_error(ErrorCode::ManifestInvalid, "A manifest could not be read as valid JSON."),
                      "Check the manifest for a trailing comma or an unquoted value."),
      std::move(description));
}

namespace {

// is_disk_full recognises an AppError by this exact text, so any other error given the same
// message would count as a full disk too.
constexpr std::string_view kDiskFullMessage = "The disk is full.";

// A full disk is the one failure of a write that the user can mend, so it is
// named as such wherever a write meets it, whichever layer was writing.
AppError disk_full_error(ErrorCode code, std::string description) {
  // The code comes from the caller, so a full disk met by the database stays a Database error and
  // one met by a file write a Filesystem error; message and hint are the same.
  return with_error_detail(with_error_hint(new_app_error(code, std::string(kDiskFullMessage)),
                                           "Free some space on the disk, then try again."),
                           std::move(description));
}

}  // namespace

AppError app_error_from_sqlite(std::string description, DatabaseErrorKind kind) {
  if (kind == DatabaseErrorKind::DiskFull) return disk_full_error(ErrorCode::Database, std::move(description));
  return with_error_detail(
      new_app_error(ErrorCode::Database, "The local application database could not be updated."),
      std::move(description));
}

// Codes not listed become Other, among them the 19 and 145 that the errno mapping below mentions.
FileErrorKind file_error_kind_from_windows(std::uint32_t windows_error) {
  switch (windows_error) {
    case 2: case 3: case 15: case 53: case 67: return FileErrorKind::Missing;
    case 5: return FileErrorKind::Denied;
    case 80: case 183: return FileErrorKind::Exists;
    case 39: case 112: return FileErrorKind::DiskFull;  // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
    default: return FileErrorKind::Other;
  }
}

FileErrorKind file_error_kind_from_errno(int error_number) {
  // Each errno takes the kind of the Windows error the same failure raises
  // there: a path through a file is "path not found" (3), while a
  // write-protected volume (19) or a folder that is not empty (145) is neither
  // missing nor denied.
  switch (error_number) {
    case ENOENT: case ENOTDIR: return FileErrorKind::Missing;
    case EACCES: case EPERM: return FileErrorKind::Denied;
    case EEXIST: return FileErrorKind::Exists;
    case ENOSPC: return FileErrorKind::DiskFull;
#ifdef EDQUOT  // a quota is a full disk to its user; Windows builds may lack the name
    case EDQUOT: return FileErrorKind::DiskFull;
#endif
    default: return FileErrorKind::Other;
  }
}

AppError app_error_from_io(FileErrorKind kind, std::string description) {
  // Must come before the switch, whose messages carry no hint. The DiskFull case down there is not
  // reached and only keeps the switch complete.
  if (kind == FileErrorKind::DiskFull) return disk_full_error(ErrorCode::Filesystem, std::move(description));
  std::string message;
  switch (kind) {
    case FileErrorKind::Missing: message = "A file this operation needed is missing."; break;
    case FileErrorKind::Denied: message = "Windows denied access to a file this operation needed."; break;
    case FileErrorKind::Exists: message = "A file this operation created already exists."; break;
    case FileErrorKind::DiskFull:
    case FileErrorKind::Other: message = "A file operation did not complete."; break;
  }
  return with_error_detail(new_app_error(ErrorCode::Filesystem, std::move(message)), std::move(description));
}

namespace {

// An error number has a meaning only within its category. A value from another one, such as the
// iostream category, may equal ENOSPC by chance, so it becomes Other without a lookup.
FileErrorKind kind_of(const std::error_code& error) {
  return error.category() == std::generic_category() || error.category() == std::system_category()
             ? file_error_kind_from_errno(error.value())
             : FileErrorKind::Other;
}

}  // namespace

// With `what` as "cover.png" and ENOENT on Linux the detail reads "cover.png: No such file or
// directory (os error 2)"; an empty `what` drops the part up to the colon. This text goes to the
// log detail, while the user's message depends on the kind alone.
AppError app_error_from_io(const std::error_code& error, std::string_view what) {
  const FileErrorKind kind = kind_of(error);
  std::string description = what.empty() ? fmt::format("{} (os error {})", error.message(), error.value())
                                          : fmt::format("{}: {} (os error {})", what, error.message(), error.value());
  return app_error_from_io(kind, std::move(description));
}

bool is_disk_full(const std::error_code& error) { return kind_of(error) == FileErrorKind::DiskFull; }

// The message is made in one place only, so it names the error exactly.
bool is_disk_full(const AppError& error) { return error.message == kDiskFullMessage; }

// Lets a caller prepare its own error and have it replaced only when the disk is full. The
// replacement keeps the code of `own` and its log detail, but drops its message and hint.
AppError disk_full_or(const std::error_code& error, AppError own) {
  if (!is_disk_full(error)) return own;
  // The system's message stands in when `own` has no detail, so the log still says what failed.
  return disk_full_error(own.code, own.log_detail.value_or(error.message()));
}

// Writes the message alone; code, hint and detail are left to debug_string and
// format_optional_detail.
std::ostream& operator<<(std::ostream& out, const AppError& error) { return out << error.message; }

std::string debug_string(const AppError& error) {
  return fmt::format("AppError {{ code: {}, message: \"{}\", hint: {}, log_detail: {} }}",
                     error_code_enumerator_name(error.code), error.message, quoted_or_absent(error.hint),
                     quoted_or_absent(error.log_detail));
}

// A Database error for a full disk with the detail "insert failed" becomes "[database] The disk is
// full. :: insert failed"; without a detail the text ends after the message. The hint is not part
// of it.
std::string format_optional_detail(const AppError& error) {
  std::string text = fmt::format("[{}] {}", error_code_log_name(error.code), error.message);
  if (error.log_detail) {
    text += " :: ";
    text += *error.log_detail;
  }
  return text;
}

}  // namespace tamber
