#include "core/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/create_folder.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

Result<void> write_all(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(app_error_from_io(last_errno(), path.string()));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes `bytes` to a new file in `folder` and renames it over `path`.
Result<void> write_and_rename(const fs::path& path, std::string_view bytes, const fs::path& folder) {
  // A hidden name that no listing by extension picks up while it is being written.
  std::string partial = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) return fail(app_error_from_io(last_errno(), path.string()));

  // mkstemp makes the file private to its owner; an ordinary file is readable by others.
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);

  auto written = write_all(fd, bytes, path);
  if (written && ::fsync(fd) != 0) written = fail(app_error_from_io(last_errno(), path.string()));
  if (::close(fd) != 0 && written) written = fail(app_error_from_io(last_errno(), path.string()));
  if (written && ::rename(partial.c_str(), path.c_str()) != 0) {
    written = fail(app_error_from_io(last_errno(), path.string()));
  }
  if (!written) ::unlink(partial.c_str());
  return written;
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

}  // namespace

Result<void> replace_file_contents(const fs::path& path, std::string_view bytes) {
  return write_and_rename(path, bytes, folder_of(path));
}

Result<void> replace_file_contents(const fs::path& path, std::string_view bytes, const fs::path& scratch) {
  std::error_code error;
  fs::create_directories(scratch, error);
  if (!error && write_and_rename(path, bytes, scratch)) return {};
  // The scratch folder cannot take the file, or lies on another file system.
  return replace_file_contents(path, bytes);
}

Result<WriteOutcome> replace_file_if_changed(const fs::path& path, std::string_view bytes, const fs::path& scratch) {
  if (file_holds_exactly(path, bytes)) return WriteOutcome::Unchanged;
  if (path.has_parent_path()) TRY_VOID(create_folder_tree(path.parent_path()));
  TRY_VOID(replace_file_contents(path, bytes, scratch));
  return WriteOutcome::Written;
}

}  // namespace tamber
