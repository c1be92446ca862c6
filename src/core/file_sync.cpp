/*
 * Carries out the flush, rename and unnamed-file operations with the system's own calls, in one
 * variant for POSIX systems and one for Windows. The POSIX variant offers them by path and again
 * relative to a held folder descriptor, where the names are looked up in that folder itself.
 * Failures come back as error codes taken from errno, except that folder flushes are best effort
 * and report nothing. On Windows the operations without an implementation answer not_supported or
 * do nothing. The object has no state, so one shared instance serves the process.
 */
#include "core/file_sync.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/open_folder.h"
#else
#include <io.h>

#include <cerrno>
#endif

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Must run directly after the failed call, before another call can overwrite errno.
std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

#ifndef _WIN32

class SystemFileSync final : public FileSync {
 public:
  std::error_code sync_file(int fd, const fs::path&) const override {
    return ::fsync(fd) == 0 ? std::error_code() : last_errno();
  }

  void sync_folder(const fs::path& folder) const override {
    // The parent path of a bare file name such as "a.json" is empty and means the working folder,
    // but open() fails on an empty path, hence ".".
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
  }

  // syncfs accepts a descriptor of any file or folder on the file system, so `inside` only has to
  // exist and be readable.
  std::error_code sync_file_system(const fs::path& inside) const override {
    const int fd = ::open(inside.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return last_errno();
    const int synced = ::syncfs(fd);
    // The error is captured before close(), which may change errno.
    const std::error_code error = synced == 0 ? std::error_code() : last_errno();
    ::close(fd);
    return error;
  }

  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : last_errno();
  }

  // The caller owns the descriptor. Until the file is linked to a name, closing its last
  // descriptor discards it, so an abandoned write leaves nothing behind. O_EXCL is left out
  // because it would forbid that later link.
  int open_unnamed(const fs::path& folder, unsigned mode, std::error_code& error) const override {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) error = last_errno();
    return fd;
  }

  // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the file
  // behind it and not the entry. Unlike rename, linkat never replaces: an existing `to` gives
  // EEXIST.
  std::error_code link_unnamed(int, const fs::path& name, const fs::path& to) const override {
    // Through the descriptor's entry in /proc, which any user may link from;
    // AT_EMPTY_PATH on the descriptor itself needs a privilege.
    return ::linkat(AT_FDCWD, name.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? std::error_code()
                                                                                           : last_errno();
  }

  void sync_folder_in(const OpenFolder& folder) const override {
    // The held descriptor is a path only; fsync needs the folder opened.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
  }

  // Both names are resolved from the same descriptor, so the rename stays in the held folder even
  // if its path has since been moved or replaced.
  std::error_code rename_in(const OpenFolder& folder, const std::string& from, const std::string& to) const override {
    return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str()) == 0 ? std::error_code() : last_errno();
  }

  // O_TMPFILE takes a folder to create in, and "." relative to the descriptor names the held
  // folder without going through its path again.
  int open_unnamed_in(const OpenFolder& folder, unsigned mode, std::error_code& error) const override {
    const int fd = ::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) error = last_errno();
    return fd;
  }

  // Only `to` is looked up in the held folder; `name` is an ordinary path, resolved from the
  // working folder when it is relative.
  std::error_code link_unnamed_in(int, const fs::path& name, const OpenFolder& folder,
                                  const std::string& to) const override {
    return ::linkat(AT_FDCWD, name.c_str(), folder.fd(), to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? std::error_code()
                                                                                             : last_errno();
  }
};

#else

// Windows builds only the theming writers, which replace their files with the
// standard library's rename (MoveFileEx); nothing here makes unnamed files.
class SystemFileSync final : public FileSync {
 public:
  std::error_code sync_file(int fd, const fs::path&) const override {
    return ::_commit(fd) == 0 ? std::error_code() : last_errno();
  }
  void sync_folder(const fs::path&) const override {}
  std::error_code sync_file_system(const fs::path&) const override {
    return std::make_error_code(std::errc::not_supported);
  }
  // The standard library's rename replaces an existing file at `to`, as the POSIX variant does.
  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
  }
  int open_unnamed(const fs::path&, unsigned, std::error_code& error) const override {
    error = std::make_error_code(std::errc::not_supported);
    return -1;
  }
  std::error_code link_unnamed(int, const fs::path&, const fs::path&) const override {
    return std::make_error_code(std::errc::not_supported);
  }
  void sync_folder_in(const OpenFolder&) const override {}
  std::error_code rename_in(const OpenFolder&, const std::string&, const std::string&) const override {
    return std::make_error_code(std::errc::not_supported);
  }
  int open_unnamed_in(const OpenFolder&, unsigned, std::error_code& error) const override {
    error = std::make_error_code(std::errc::not_supported);
    return -1;
  }
  std::error_code link_unnamed_in(int, const fs::path&, const OpenFolder&, const std::string&) const override {
    return std::make_error_code(std::errc::not_supported);
  }
};

#endif

}  // namespace

const FileSync& system_file_sync() {
  static const SystemFileSync calls;
  return calls;
}

}  // namespace tamber
