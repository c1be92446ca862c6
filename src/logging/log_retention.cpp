/*
 * Deletes old log files by the date in their names, not by their file times. prune_old_logs() asks
 * log_file_date() about each directory entry; that strips the prefix and lets parse_date() check
 * the rest, and a name that yields no date is skipped.
 */
#include "logging/log_retention.h"

#include <system_error>

#include "core/folder_tree.h"
#include "core/utf.h"

namespace tamber {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "lumekits-";

// An empty text would give 0. parse_date() passes slices of two or four characters, which also
// keeps the value far from overflow.
std::optional<unsigned> digits(std::string_view text) {
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

std::optional<std::chrono::year_month_day> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = digits(text.substr(0, 4));
  const auto month = digits(text.substr(5, 2));
  const auto day = digits(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                                         std::chrono::day(*day)};
  // Digits alone are not enough: 2026-02-30 passes the checks above but is no calendar day.
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

std::optional<std::chrono::year_month_day> log_file_date(const fs::path& file) {
  const std::string stem = file.stem().string();
  if (stem.empty() || !is_valid_utf8(stem)) return std::nullopt;
  if (!std::string_view(stem).starts_with(kPrefix)) return std::nullopt;
  return parse_date(std::string_view(stem).substr(kPrefix.size()));
}

void prune_old_logs(const fs::path& folder, const Clock& clock) {
  // The cutoff is a whole day and is itself kept: at any hour of 2026-12-15 it is 2026-12-01, so
  // that day's file stays and the one of 2026-11-30 goes.
  const auto cutoff = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(clock.now() - kLogRetention)};
  for (const auto& entry : list_directory(folder)) {
    const auto date = log_file_date(entry.path());
    if (!date || *date >= cutoff) continue;
    std::error_code ignored;
    // Deleted as a file only: a folder that happens to carry such a name stays.
    if (fs::is_directory(entry.symlink_status(ignored))) continue;
    // A symbolic link gets this far even when it points to a folder; remove() takes the link and
    // leaves its target.
    fs::remove(entry.path(), ignored);
  }
}

}  // namespace tamber
