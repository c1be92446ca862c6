/*
 * Appends folders in call order, repeats included, and hands readers a copy made under the same
 * mutex.
 */
#include "host/recording_shell_opener.h"

namespace tamber {

HostResult RecordingShellOpener::open_folder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  opened_.push_back(folder);
  return {};
}

std::vector<std::filesystem::path> RecordingShellOpener::opened_folders() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace tamber
