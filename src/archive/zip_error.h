// Failures of the ZIP reader and writer, and their one mapping to an AppError.
// The reader's own text of a failure goes only to the log, as the detail.
#pragma once

#include <expected>
#include <string>

#include "core/app_error.h"

namespace tamber {

enum class ZipErrorKind { Io, InvalidArchive, UnsupportedArchive, FileNotFound, WrongPassword };

struct ZipError {
  ZipErrorKind kind = ZipErrorKind::InvalidArchive;
  std::string text;
};

template <class T>
using ZipResult = std::expected<T, ZipError>;

inline std::unexpected<ZipError> zip_fail(ZipErrorKind kind, std::string text) {
  return std::unexpected(ZipError{kind, std::move(text)});
}

/// Code "archive", no hint, the reader's text as detail; the message by kind.
AppError app_error_from_zip(const ZipError& error);

}  // namespace tamber
