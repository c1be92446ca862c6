#include "store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tamber {

Result<DataFolderLock> DataFolderLock::take(const std::filesystem::path& root) {
  const std::filesystem::path file = root / kDataFolderLockName;
  // Not inherited by the programs Tamber starts (a file manager, a browser),
  // which could otherwise hold the folder after Tamber ended.
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) {
    return fail(app_error_from_io(std::error_code(errno, std::generic_category()),
                                  fmt::format("opening {}", file.string())));
  }
  DataFolderLock lock(descriptor);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      AppError in_use = new_app_error(ErrorCode::Conflict,
                                      fmt::format("Tamber is already running with the data folder {}.", root.string()));
      return fail(with_error_hint(std::move(in_use),
                                  "Use the Tamber that is open, or close it before starting Tamber again."));
    }
    return fail(app_error_from_io(std::error_code(error, std::generic_category()),
                                  fmt::format("locking {}", file.string())));
  }
  return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

// Closing the file drops the lock; the file stays, for a new lock file would
// let a start that opened the old one and one that opens the new one both run.
DataFolderLock::~DataFolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace tamber
