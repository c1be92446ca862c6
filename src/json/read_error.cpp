/*
 * Joins a fault's description with its position, omitted when line is 0, and wraps the result as
 * an AppError.
 */
#include "json/read_error.h"

#include <fmt/format.h>

namespace tamber {

std::string JsonReadError::full_text() const {
  if (line == 0) return description;
  return fmt::format("{} at line {} column {}", description, line, column);
}

AppError json_read_app_error(const JsonReadError& error) { return manifest_json_error(error.full_text()); }

}  // namespace tamber
