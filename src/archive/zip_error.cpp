/*
 * Maps a ZipError to the AppError shown to the user, with one message per kind of failure and the
 * ZIP code's own text as detail.
 */
#include "archive/zip_error.h"

namespace tamber {

AppError app_error_from_zip(const ZipError& error) {
  std::string message;
  // There is no default case, so a kind added without a case here would give an empty message.
  switch (error.kind) {
    case ZipErrorKind::InvalidArchive:
      message = "This file is not a readable .lumekit archive.";
      break;
    case ZipErrorKind::UnsupportedArchive:
      message = "This .lumekit archive uses a compression format Tamber cannot read.";
      break;
    case ZipErrorKind::FileNotFound:
      message = "The pack archive is missing an expected file.";
      break;
    case ZipErrorKind::Io:
    case ZipErrorKind::WrongPassword:
      message = "The pack archive could not be read.";
      break;
  }
  return with_error_detail(new_app_error(ErrorCode::Archive, std::move(message)), error.text);
}

}  // namespace tamber
