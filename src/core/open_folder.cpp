#include "core/open_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// A path, no content: enough to look names up in, and no read permission is
// needed on the folders passed through.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

AppError open_error(int error_number, const fs::path& folder) {
  // A file where a folder should be counts as "exists", as creating the
  // folder tree reports it.
  if (error_number == ENOTDIR) {
    return app_error_from_io(FileErrorKind::Exists, fmt::format("opening {}: not a directory", folder.string()));
  }
  return app_error_from_io(std::error_code(error_number, std::generic_category()),
                           fmt::format("opening {}", folder.string()));
}

}  // namespace

Result<OpenFolder> OpenFolder::open(const fs::path& folder, MissingFolders missing, const BeforeMaking& before_making) {
  OpenFolder opened(folder);
  opened.fd_ = ::open(folder.is_absolute() ? "/" : ".", kFolderFlags);
  if (opened.fd_ < 0) return fail(open_error(errno, folder));
  for (const fs::path& part : folder.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    int next = ::openat(opened.fd_, name.c_str(), kFolderFlags);
    if (next < 0 && errno == ENOENT && missing == MissingFolders::Make) {
      if (before_making) TRY_VOID(before_making(opened.fd_));
      if (::mkdirat(opened.fd_, name.c_str(), 0777) == 0) {
        opened.made_.push_back(Made{::fcntl(opened.fd_, F_DUPFD_CLOEXEC, 0), name});
      } else if (errno != EEXIST) {
        return fail(open_error(errno, folder));
      }
      next = ::openat(opened.fd_, name.c_str(), kFolderFlags);
    }
    if (next < 0) return fail(open_error(errno, folder));
    ::close(std::exchange(opened.fd_, next));
  }
  return opened;
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), made_(std::exchange(other.made_, {})) {}

OpenFolder::~OpenFolder() {
  remove_made_folders();
  if (fd_ >= 0) ::close(fd_);
}

fs::path OpenFolder::proc_path() const { return "/proc/self/fd/" + std::to_string(fd_); }

void OpenFolder::keep_made_folders() {
  for (const Made& made : made_) {
    if (made.parent_fd >= 0) ::close(made.parent_fd);
  }
  made_.clear();
}

void OpenFolder::remove_made_folders() {
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    if (made->parent_fd < 0) continue;
    // Fails, and so leaves it, when anything was put in it meanwhile.
    (void)::unlinkat(made->parent_fd, made->name.c_str(), AT_REMOVEDIR);
    ::close(made->parent_fd);
  }
  made_.clear();
}

}  // namespace tamber
