#include "safety/path_within_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tamber {
namespace {

enum class RootItself { Inside, Outside };

bool path_within_root(const std::filesystem::path& root, const std::filesystem::path& path, RootItself root_itself) {
  std::error_code error;
  const std::filesystem::path resolved_root = std::filesystem::canonical(root, error);
  if (error) return false;
  const std::filesystem::path resolved_path = std::filesystem::canonical(path, error);
  if (error) return false;

  auto path_part = resolved_path.begin();
  for (const std::filesystem::path& root_part : resolved_root) {
    if (path_part == resolved_path.end() || path_part->native() != root_part.native()) return false;
    ++path_part;
  }
  return root_itself == RootItself::Inside || path_part != resolved_path.end();
}

bool same_folder(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

AppError parent_error(const std::filesystem::path& root) {
  return app_error_from_io(std::error_code(errno, std::generic_category()),
                           "reaching the parents of a folder to compare with " + root.string());
}

}  // namespace

bool ensure_path_within_root(const std::filesystem::path& root, const std::filesystem::path& path) {
  return path_within_root(root, path, RootItself::Inside);
}

bool ensure_path_strictly_within_root(const std::filesystem::path& root, const std::filesystem::path& path) {
  return path_within_root(root, path, RootItself::Outside);
}

Result<bool> folder_lies_within_root(int folder_fd, const std::filesystem::path& root) {
  struct stat root_status {};
  if (::stat(root.c_str(), &root_status) != 0 || !S_ISDIR(root_status.st_mode)) return false;
  int at = ::openat(folder_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return fail(parent_error(root));
  // Up through "..", which the kernel takes from the real folder (across
  // mounts too) to the top, where a folder is its own parent.
  struct stat status {};
  Result<bool> within = false;
  while (true) {
    if (::fstat(at, &status) != 0) {
      within = fail(parent_error(root));
      break;
    }
    if (same_folder(status, root_status)) {
      within = true;
      break;
    }
    const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat parent_status {};
    if (parent < 0 || ::fstat(parent, &parent_status) != 0) {
      within = fail(parent_error(root));
      if (parent >= 0) ::close(parent);
      break;
    }
    ::close(std::exchange(at, parent));
    if (same_folder(parent_status, status)) break;
  }
  ::close(at);
  return within;
}

}  // namespace tamber
