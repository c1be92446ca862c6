// Exporting the log: the daily files (and any other ".jsonl" file of the logs
// folder) joined in name order into one JSON Lines file the user picked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_sync.h"
#include "core/result.h"
#include "safety/own_folders.h"

namespace tamber {

/// The paths in `folder` whose extension is exactly "jsonl", whatever they are;
/// empty when the folder cannot be listed.
std::vector<std::filesystem::path> list_log_files(const std::filesystem::path& folder);

/// The joined text of the readable, valid UTF-8 log files of `folder` in name
/// order.
std::string join_log_files(const std::filesystem::path& folder);

/// Writes the joined log over `target` through a staged file and a rename,
/// everything read before anything is written. Answers the target's file name
/// (U+FFFD for bytes that are not UTF-8). Refuses a target whose folder, as
/// reached (links, mounts and ".." resolved), lies in one of Tamber's own
/// folders that takes no chosen files, writing nothing. Fails with the file error when writing fails; the target
/// is then left as it was.
Result<std::optional<std::string>> export_logs(const std::filesystem::path& logs_folder,
                                               const std::filesystem::path& target,
                                               const OwnFolders& own_folders,
                                               const FileSync& sync = system_file_sync());

}  // namespace tamber
