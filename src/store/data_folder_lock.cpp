#include "store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tamber {
namespace {

AppError file_error(int error_number, std::string_view doing, const std::filesystem::path& what) {
  return app_error_from_io(std::error_code(error_number, std::generic_category()),
                           fmt::format("{} {}", doing, what.string()));
}

AppError in_use_error(const std::filesystem::path& root) {
  AppError in_use =
      new_app_error(ErrorCode::Conflict, fmt::format("Tamber is already running with the data folder {}.", root.string()));
  return with_error_hint(std::move(in_use), "Use the Tamber that is open, or close it before starting Tamber again.");
}

// Not inherited by the programs Tamber starts (a file manager, a browser),
// which could otherwise hold the folder after Tamber ended.
constexpr int kFlags = O_CLOEXEC;

}  // namespace

Result<DataFolderLock> DataFolderLock::take(const std::filesystem::path& root) {
  // The lock is on the folder itself, which no one can delete or replace
  // while it holds Tamber's files: a lock file could be, and a second start
  // would then lock the new one.
  const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | kFlags);
  if (folder < 0) return fail(file_error(errno, "opening", root));
  DataFolderLock lock(folder);
  if (::flock(folder, LOCK_EX | LOCK_NB) == 0) return lock;
  if (errno == EWOULDBLOCK) return fail(in_use_error(root));

  // A file system that cannot lock a folder (NFS takes flock for a lock on
  // bytes, which needs a file open for writing) gets the lock file instead,
  // rather than no start at all.
  const std::filesystem::path file = root / kDataFolderLockName;
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | kFlags, 0600);
  if (descriptor < 0) return fail(file_error(errno, "opening", file));
  lock = DataFolderLock(descriptor);
  if (::flock(lock.descriptor_, LOCK_EX | LOCK_NB) == 0) return lock;
  if (errno == EWOULDBLOCK) return fail(in_use_error(root));
  return fail(file_error(errno, "locking", file));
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

// Closing the folder (or the lock file) drops the lock; nothing is left that
// could block the next start.
DataFolderLock::~DataFolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace tamber
