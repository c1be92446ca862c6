/*
 * Checks how failures from the file system, Windows, SQLite and the application itself become an
 * AppError with a code, a message for the user, an optional hint and a detail for the log. Raw
 * error numbers are first reduced to a FileErrorKind, and the kind picks the message. A full disk
 * is the special case that gives the same message and hint whichever layer reports it. The last
 * tests cover the log text and how TRY hands an error up through Result.
 */
#include "core/app_error.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/result.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

TEST(AppError, NewErrorHasNoHintOrDetail) {
  const AppError error = new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue.");
  EXPECT_EQ(error.code, ErrorCode::NotFound);
  EXPECT_EQ(error.message, "That pack is not in your catalogue.");
  EXPECT_FALSE(error.hint);
  EXPECT_FALSE(error.log_detail);
}

TEST(AppError, SecondHintReplacesFirst) {
  // Hints do not add up: the outer call wins and "one" is gone.
  const AppError error = with_error_hint(with_error_hint(new_app_error(ErrorCode::Conflict, "m"), "one"), "two");
  EXPECT_EQ(error.hint, "two");
}

TEST(AppError, CodeNamesFollowTheTable) {
  struct Case {
    ErrorCode code;
    std::string_view json;
    std::string_view log;
  };
  // Each code has two spellings, camel case for JSON and snake case for the log. The loop visits
  // only the rows listed, so a new code is not checked until it gets a row of its own.
  constexpr Case kCases[] = {
      {ErrorCode::ManifestInvalid, "manifestInvalid", "manifest_invalid"},
      {ErrorCode::SafetyViolation, "safetyViolation", "safety_violation"},
      {ErrorCode::NotFound, "notFound", "not_found"},
      {ErrorCode::Conflict, "conflict", "conflict"},
      {ErrorCode::Unsupported, "unsupported", "unsupported"},
      {ErrorCode::Filesystem, "filesystem", "filesystem"},
      {ErrorCode::Database, "database", "database"},
      {ErrorCode::Archive, "archive", "archive"},
      {ErrorCode::InstallRolledBack, "installRolledBack", "install_rolled_back"},
      {ErrorCode::InstallRollbackFailed, "installRollbackFailed", "install_rollback_failed"},
      {ErrorCode::Internal, "internal", "internal"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(error_code_json_text(c.code), c.json);
    EXPECT_EQ(error_code_log_name(c.code), c.log);
  }
}

TEST(AppError, WindowsErrorNumbersMapToKinds) {
  struct Case {
    std::uint32_t number;
    FileErrorKind kind;
  };
  // Several numbers share a kind, and a number without a kind of its own, such as 32 or 0, becomes
  // Other.
  constexpr Case kCases[] = {
      {2, FileErrorKind::Missing},  {3, FileErrorKind::Missing},   {15, FileErrorKind::Missing},
      {53, FileErrorKind::Missing}, {67, FileErrorKind::Missing},  {5, FileErrorKind::Denied},
      {80, FileErrorKind::Exists},  {183, FileErrorKind::Exists},  {112, FileErrorKind::DiskFull},
      {39, FileErrorKind::DiskFull}, {32, FileErrorKind::Other},   {0, FileErrorKind::Other},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(file_error_kind_from_windows(c.number), c.kind);
  }
}

TEST(AppError, ErrnoValuesMapToTheKindsOfTheirWindowsErrors) {
  struct Case {
    int number;
    FileErrorKind kind;
  };
  // A used-up quota (EDQUOT) counts as a full disk, since freeing space helps there too. EFBIG is
  // about the size of one file, so it stays Other. ENOTDIR counts as Missing, like a path whose
  // parent is not there.
  constexpr Case kCases[] = {
      {ENOENT, FileErrorKind::Missing}, {ENOTDIR, FileErrorKind::Missing}, {EACCES, FileErrorKind::Denied},
      {EPERM, FileErrorKind::Denied},   {EEXIST, FileErrorKind::Exists},
      {ENOSPC, FileErrorKind::DiskFull}, {EDQUOT, FileErrorKind::DiskFull},
      {EROFS, FileErrorKind::Other},    {ENOTEMPTY, FileErrorKind::Other}, {EFBIG, FileErrorKind::Other},
      {EIO, FileErrorKind::Other},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(file_error_kind_from_errno(c.number), c.kind);
  }
}

TEST(AppError, FileFailuresCarryTheMessageOfTheirKind) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "full");
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(root / "full" / "file") << "x";

  std::error_code missing;
  // The parent folder does not exist either, so the call fails without creating anything and sets
  // a real "not found" error.
  fs::resize_file(root / "absent" / "file", 1, missing);
  EXPECT_EQ(app_error_from_io(missing).message, "A file this operation needed is missing.");

  std::error_code exists;
  // The parent is a regular file, so no folder can be made below it. Only the fact that this fails
  // is checked, not the message.
  fs::create_directory(root / "full" / "file" / "x", exists);
  EXPECT_TRUE(exists);

  std::error_code not_empty;
  // remove() deletes a folder only when it is empty, and this one still holds a file. That error
  // has no message of its own and gets the general one, while the cause goes to the log detail.
  fs::remove(root / "full", not_empty);
  const AppError error = app_error_from_io(not_empty);
  EXPECT_EQ(error.code, ErrorCode::Filesystem);
  EXPECT_EQ(error.message, "A file operation did not complete.");
  EXPECT_FALSE(error.hint);
  EXPECT_TRUE(error.log_detail);

  // This error is built by hand because permission checks may not apply to the user running the
  // tests, such as root.
  EXPECT_EQ(app_error_from_io(std::error_code(EACCES, std::generic_category())).message,
            "Windows denied access to a file this operation needed.");
  EXPECT_EQ(app_error_from_io(std::error_code(EEXIST, std::generic_category())).message,
            "A file this operation created already exists.");
}

TEST(AppError, SqliteFailuresShareOneMessage) {
  const AppError a = app_error_from_sqlite("no such table: packs");
  const AppError b = app_error_from_sqlite("database is locked");
  EXPECT_EQ(a.message, "The local application database could not be updated.");
  EXPECT_EQ(a.message, b.message);
  // What SQLite said differs only in the log detail; the user sees the same sentence both times.
  EXPECT_NE(a.log_detail, b.log_detail);
}

TEST(AppError, AFullDiskIsSaidAsSuchWhicheverLayerWrote) {
  struct Case {
    const char* name;
    AppError error;
    ErrorCode code;
  };
  // Each entry reaches the same message by a different route: two errno values, a Windows number
  // turned into a kind, a SQLite kind, and an error the caller had already worded. The code still
  // tells files and database apart.
  const Case cases[] = {
      {"errno", app_error_from_io(std::error_code(ENOSPC, std::generic_category()), "writing x"),
       ErrorCode::Filesystem},
      {"quota", app_error_from_io(std::error_code(EDQUOT, std::generic_category())), ErrorCode::Filesystem},
      {"windows", app_error_from_io(file_error_kind_from_windows(112), "There is not enough space on the disk."),
       ErrorCode::Filesystem},
      {"sqlite", app_error_from_sqlite("database or disk is full (code 13)", DatabaseErrorKind::DiskFull),
       ErrorCode::Database},
      {"a caller's own error",
       disk_full_or(std::error_code(ENOSPC, std::generic_category()),
                    with_error_detail(new_app_error(ErrorCode::Filesystem, "An image could not be written."), "x.bmp")),
       ErrorCode::Filesystem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.code, c.code);
    EXPECT_EQ(c.error.message, "The disk is full.");
    EXPECT_EQ(c.error.hint, "Free some space on the disk, then try again.");
    // The quota case passes no context of its own, yet a detail must be there for the log.
    EXPECT_TRUE(c.error.log_detail);
    EXPECT_TRUE(is_disk_full(c.error));
  }
  // disk_full_or swaps the message and hint but keeps the caller's detail, so the log still names
  // the file. The index 4 depends on this entry staying fifth in the array.
  EXPECT_EQ(cases[4].error.log_detail, "x.bmp");
}

TEST(AppError, EveryOtherFailureKeepsItsOwnMessage) {
  const AppError own = with_error_hint(new_app_error(ErrorCode::Filesystem, "An image could not be written."), "h");
  // With any error but a full disk, the caller's error comes back whole, hint included. EFBIG is
  // tried as well because it is easily mistaken for a full disk.
  EXPECT_EQ(disk_full_or(std::error_code(EIO, std::generic_category()), own), own);
  EXPECT_EQ(disk_full_or(std::error_code(EFBIG, std::generic_category()), own), own);
  EXPECT_FALSE(is_disk_full(own));
  EXPECT_EQ(app_error_from_sqlite("database is locked", DatabaseErrorKind::Other).message,
            "The local application database could not be updated.");
  // Leaving out the kind must not produce the disk-full hint.
  EXPECT_FALSE(app_error_from_sqlite("database is locked").hint);
  EXPECT_EQ(app_error_from_io(std::error_code(EFBIG, std::generic_category())).message,
            "A file operation did not complete.");
}

TEST(AppError, LogDetailNamesTheCodeAndDetail) {
  // The log name stands in brackets before the message. The " :: " part appears only when there is
  // a detail, so the first text ends at the message.
  EXPECT_EQ(format_optional_detail(new_app_error(ErrorCode::NotFound, "Gone.")), "[not_found] Gone.");
  EXPECT_EQ(format_optional_detail(app_error_from_sqlite("locked")),
            "[database] The local application database could not be updated. :: locked");
}

// Smallest possible source of a failing Result, used by the TRY test below. Zero is refused as
// well as negative numbers.
Result<int> parse_positive(int value) {
  if (value <= 0) return fail(new_app_error(ErrorCode::Internal, "not positive"));
  return value;
}

Result<int> doubled(int value) {
  // TRY yields the plain int on success. On failure it returns the error from doubled() at once,
  // so the multiplication is not reached.
  const int checked = TRY(parse_positive(value));
  return checked * 2;
}

TEST(Result, TryPropagatesTheError) {
  // 4 passes the check and is doubled to 8; -1 comes back with the message set in parse_positive,
  // unchanged.
  EXPECT_EQ(doubled(4).value(), 8);
  EXPECT_EQ(doubled(-1).error().message, "not positive");
}

}  // namespace
}  // namespace tamber
