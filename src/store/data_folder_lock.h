// One program at a time on a data folder: a second one would clear the
// temporary folder and run the start-up clean-ups under the first one's running
// work. The lock is the operating system's (flock on the folder itself), so it
// goes with the process however that ends, a SIGKILL included, leaves nothing
// that blocks the next start, and no file in the folder can be deleted or
// replaced to get round it.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tamber {

/// The lock file's name in the data folder, used only where the file system
/// cannot lock a folder.
inline constexpr std::string_view kDataFolderLockName = "tamber.lock";

class DataFolderLock {
 public:
  /// Takes the data folder `root` (which must exist) for as long as the lock
  /// lives. Fails with Conflict "Tamber is already running with the data
  /// folder {root}." while another holds it, else with the file error.
  static Result<DataFolderLock> take(const std::filesystem::path& root);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace tamber
