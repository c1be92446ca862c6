// The inside-root rule: whether a real file-system path lies inside the folder
// it must stay in, judged on the resolved (canonical) forms so that "..", links
// and junctions cannot lead outside. Callers turn a no into their own refusal
// and leave the file alone.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace tamber {

/// Yes when the path, resolved, is the resolved root or lies below it. A path
/// or root that cannot be resolved (missing, access denied) answers no, so a
/// caller that creates a file checks it afterwards.
bool ensure_path_within_root(const std::filesystem::path& root, const std::filesystem::path& path);

/// Like ensure_path_within_root, but the root itself answers no. Every caller
/// that removes a folder asks this one, so a bad record can never empty the
/// whole root.
bool ensure_path_strictly_within_root(const std::filesystem::path& root, const std::filesystem::path& path);

/// Whether the open folder `folder_fd` is `root` or lies below it, judged on
/// the folders themselves: its chain of parents up to the top of the file
/// system, compared by device and inode with `root` as that resolves now, so
/// no path text, link or ".." can hide the answer. A root that does not exist
/// answers no; a parent that cannot be reached fails with the file error.
Result<bool> folder_lies_within_root(int folder_fd, const std::filesystem::path& root);

}  // namespace tamber
