/*
 * Walks folders for measuring and deleting, with errors kept in local error codes so that a
 * failing entry is passed over. The other functions build on the listing, which is complete before
 * they act, so deletions never disturb a directory iteration in progress.
 */
#include "core/folder_tree.h"

#include <system_error>

namespace tamber {
namespace fs = std::filesystem;

std::vector<fs::directory_entry> list_directory(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return entries;
  // A failed increment ends the walk, and the entries gathered up to then are still returned.
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    entries.push_back(*it);
  }
  return entries;
}

std::uint64_t directory_size(const fs::path& folder) {
  std::uint64_t total = 0;
  // A list of pending folders replaces recursion, so a deep tree cannot exhaust the call stack.
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    for (const auto& entry : list_directory(current)) {
      std::error_code error;
      // symlink_status describes the link itself, so a link is neither folder nor regular file
      // here and adds nothing; this also prevents endless loops through links.
      const fs::file_status status = entry.symlink_status(error);
      if (error) continue;
      if (fs::is_directory(status)) {
        pending.push_back(entry.path());
      } else if (fs::is_regular_file(status)) {
        const std::uintmax_t size = entry.file_size(error);
        if (!error) total += size;
      }
    }
  }
  return total;
}

void clear_directory_contents(const fs::path& folder) {
  for (const auto& entry : list_directory(folder)) {
    std::error_code error;
    const fs::file_status own = entry.symlink_status(error);
    if (error) continue;
    if (fs::is_directory(own)) {
      fs::remove_all(entry.path(), error);
    } else if (fs::is_symlink(own) && fs::is_directory(entry.status(error))) {
      // A link to a folder counts as a folder here, but only the link goes.
      fs::remove(entry.path(), error);
    }
  }
}

void empty_directory(const fs::path& folder, const std::optional<fs::path>& except) {
  for (const auto& entry : list_directory(folder)) {
    std::error_code error;
    // Compares the files reached, not the spelling of the paths, so a relative `except` still
    // matches.
    if (except && fs::equivalent(entry.path(), *except, error)) continue;
    // remove_all looks at the entry itself, so a link is deleted, not followed.
    fs::remove_all(entry.path(), error);
  }
}

}  // namespace tamber
