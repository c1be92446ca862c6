// Exporting the log: the daily files (and any other ".jsonl" file of the logs
// folder) joined in name order into one JSON Lines file the user picks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "host/host.h"

namespace tamber {

/// The paths in `folder` whose extension is exactly "jsonl", whatever they are;
/// empty when the folder cannot be listed.
std::vector<std::filesystem::path> list_log_files(const std::filesystem::path& folder);

/// The joined text of the readable, valid UTF-8 log files of `folder` in name
/// order, leaving out `target` so an export never reads the file it writes.
std::string join_log_files(const std::filesystem::path& folder, const std::filesystem::path& target);

/// Asks where to save, then writes the joined log there. Answers the written
/// file's name, or nothing when the user cancels. Fails with Internal "That
/// location could not be written to." for a choice that is no local path, and
/// with the file error when writing fails.
Result<std::optional<std::string>> export_logs(const std::filesystem::path& logs_folder, DialogService& dialogs);

}  // namespace tamber
