// Exporting the log: the daily files (and any other ".jsonl" file of the logs
// folder) joined in name order into one JSON Lines file the user picked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tamber {

/// The paths in `folder` whose extension is exactly "jsonl", whatever they are;
/// empty when the folder cannot be listed.
std::vector<std::filesystem::path> list_log_files(const std::filesystem::path& folder);

/// The joined text of the readable, valid UTF-8 log files of `folder` in name
/// order. `target`, the file the export replaces, is read like the others when
/// its name is a daily log's name (its lines are the log's), and left out
/// otherwise, so an earlier export is never copied into the next one.
std::string join_log_files(const std::filesystem::path& folder, const std::filesystem::path& target);

/// Writes the joined log over `target` through a temporary file and a rename,
/// everything read before anything is written. Answers the target's file name
/// (U+FFFD for bytes that are not UTF-8), nothing when it has none. Fails with
/// the file error when writing fails; the target is then left as it was.
Result<std::optional<std::string>> export_logs(const std::filesystem::path& logs_folder,
                                               const std::filesystem::path& target);

}  // namespace tamber
