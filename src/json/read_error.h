// JsonReadError: the failure of every JSON reader of the backend. The
// description is a fixed, user-facing text ("missing field `id`", "trailing
// comma"); line and column (bytes, from 1) locate the fault in text sources and
// are 0 for an already-parsed value.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/app_error.h"

namespace tamber {

struct JsonReadError {
  std::string description;
  std::uint64_t line = 0;
  std::uint64_t column = 0;

  /// The description, then " at line L column C" when the position is known.
  std::string full_text() const;

  friend bool operator==(const JsonReadError&, const JsonReadError&) = default;
};

template <class T>
using JsonRead = std::expected<T, JsonReadError>;

/// The generic manifestInvalid AppError, with the full text as its log detail.
AppError json_read_app_error(const JsonReadError& error);

}  // namespace tamber
