#include "core/staged_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The rename is on disk only once the folder's own entry is; a folder that
// cannot be flushed still holds the new name for every reader.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

constexpr std::string_view kUniqueSuffix = "XXXXXX";
// What mkstemp writes in place of the X's.
constexpr std::string_view kUniqueCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A hidden name, which no listing by extension picks up while it is written.
// The mark sets it apart from the hidden copies that people and other programs
// leave beside a file (".manifest.json.backup" is six characters too), which a
// start that clears staged copies must leave alone.
std::string staged_prefix(const fs::path& destination) { return "." + destination.filename().string() + ".tamber-"; }

}  // namespace

Result<StagedFile> StagedFile::create(const fs::path& destination, const fs::path& folder) {
  std::string staged = (folder / (staged_prefix(destination) + std::string(kUniqueSuffix))).string();
  const int fd = ::mkstemp(staged.data());
  if (fd < 0) return fail(app_error_from_io(last_errno(), destination.string()));
  // mkstemp makes the file private to its owner; the file it replaces keeps
  // its permissions, and a new one gets those of an ordinary file.
  struct stat existing {};
  const mode_t mode = ::stat(destination.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  (void)::fchmod(fd, mode);
  return StagedFile(fd, fs::path(staged), destination);
}

Result<StagedFile> StagedFile::create(const fs::path& destination) { return create(destination, folder_of(destination)); }

bool StagedFile::is_staged_copy_of(const fs::path& file, const fs::path& destination) {
  const std::string name = file.filename().string();
  const std::string prefix = staged_prefix(destination);
  return name.size() == prefix.size() + kUniqueSuffix.size() && name.starts_with(prefix) &&
         name.find_first_not_of(kUniqueCharacters, prefix.size()) == std::string::npos;
}

StagedFile::StagedFile(int fd, fs::path path, fs::path destination)
    : fd_(fd), path_(std::move(path)), destination_(std::move(destination)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::exchange(other.path_, {})),
      destination_(std::exchange(other.destination_, {})) {}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!path_.empty()) ::unlink(std::exchange(path_, {}).c_str());
}

Result<void> StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(app_error_from_io(last_errno(), destination_.string()));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> StagedFile::sync() {
  // fsync reaches the file's data whichever descriptor wrote it.
  if (::fsync(fd_) != 0) return fail(app_error_from_io(last_errno(), destination_.string()));
  return {};
}

Result<void> StagedFile::commit(OnFailedCommit on_failure) {
  const auto failed = [&](AppError error) -> Result<void> {
    if (on_failure == OnFailedCommit::Keep) path_.clear();
    discard();
    return fail(std::move(error));
  };
  if (auto synced = sync(); !synced) return failed(std::move(synced).error());
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0 || ::rename(path_.c_str(), destination_.c_str()) != 0) {
    return failed(app_error_from_io(last_errno(), destination_.string()));
  }
  path_.clear();
  sync_folder(folder_of(destination_));
  return {};
}

}  // namespace tamber
