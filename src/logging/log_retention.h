// Retention of the daily log files: at every start, files named after a UTC
// date more than 14 days before today are deleted. Names that do not carry a
// real date are left alone.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/clock.h"

namespace tamber {

inline constexpr std::chrono::days kLogRetention{14};

/// The date a log file's name carries: its stem must be "lumekits-" followed by
/// exactly a real "YYYY-MM-DD" date. The extension plays no part.
std::optional<std::chrono::year_month_day> log_file_date(const std::filesystem::path& file);

/// Deletes the files of `folder` whose name carries a date earlier than today
/// (UTC) minus 14 days. Never deletes a folder; every failure is passed over.
void prune_old_logs(const std::filesystem::path& folder, const Clock& clock);

}  // namespace tamber
