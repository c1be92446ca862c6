/*
 * Gives each log level and scope its written word by using the enum value as a table index, so
 * both tables must keep the order of the enums in the header.
 */
#include "logging/log_entry.h"

#include <array>

namespace tamber {

std::string_view log_level_text(LogLevel level) {
  static constexpr std::array<std::string_view, 4> kTexts{"debug", "info", "warn", "error"};
  return kTexts.at(static_cast<std::size_t>(level));
}

std::string_view log_scope_text(LogScope scope) {
  static constexpr std::array<std::string_view, 13> kTexts{
      "startup", "database", "import",     "export",   "validation", "compatibility", "install",
      "rollback", "restore", "snapshot", "filesystem", "creator",    "desktopLayer"};
  return kTexts.at(static_cast<std::size_t>(scope));
}

}  // namespace tamber
