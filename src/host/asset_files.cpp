#include "host/asset_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "host/percent_encoding.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotAPath = "The requested file name is not a valid path.";
constexpr std::string_view kMissing = "The requested file does not exist.";
constexpr std::string_view kOutside = "Only files inside Tamber's data folder can be shown.";

AppError not_served(std::string_view message, std::string detail) {
  return with_error_detail(new_app_error(ErrorCode::NotFound, std::string(message)), std::move(detail));
}

// The components of `path` below `root`, when it lies strictly below it.
std::optional<std::vector<fs::path>> components_below(const fs::path& root, const fs::path& path) {
  if (!path_is_below(root, path)) return std::nullopt;
  const auto [in_root, in_path] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  std::vector<fs::path> below;
  for (auto part = in_path; part != path.end(); ++part) {
    if (!part->empty()) below.push_back(*part);
  }
  if (below.empty()) return std::nullopt;
  return below;
}

// Why opening `name` in `folder` failed, in the words the page is given: a
// link met on the way counts as leaving the root.
AppError open_failure(int folder, const fs::path& name, int error, const fs::path& requested) {
  struct stat info {};
  if ((error == ELOOP || error == ENOTDIR) &&
      ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
    return not_served(kOutside, requested.string());
  }
  return not_served(kMissing, requested.string());
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool path_is_below(const fs::path& root, const fs::path& path) {
  const auto [in_root, in_path] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return in_root == root.end() && in_path != path.end() &&
         std::any_of(in_path, path.end(), [](const fs::path& part) { return !part.empty(); });
}

Result<AssetFile> open_asset_file(const fs::path& data_root, std::string_view encoded_path) {
  // "/%2Fhome%2F..." and "%2Fhome%2F..." name the same file.
  if (encoded_path.starts_with('/')) encoded_path.remove_prefix(1);
  const auto decoded = percent_decode(encoded_path);
  if (!decoded || decoded->find('\0') != std::string::npos) {
    return fail(not_served(kNotAPath, std::string(encoded_path)));
  }
  const fs::path requested = fs::path(*decoded).lexically_normal();
  if (!requested.is_absolute()) return fail(not_served(kNotAPath, *decoded));

  // The root itself is trusted as configured (it may be reached through a
  // link of the user's); everything below it is walked without links.
  std::error_code error;
  const fs::path canonical_root = fs::canonical(data_root, error);
  if (error) return fail(not_served("Tamber's data folder is not available.", data_root.string()));
  auto below = components_below(data_root.lexically_normal(), requested);
  if (!below) below = components_below(canonical_root, requested);
  if (!below) return fail(not_served(kOutside, requested.string()));

  FileHandle folder(::open(canonical_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return fail(not_served("Tamber's data folder is not available.", data_root.string()));
  for (std::size_t i = 0; i + 1 < below->size(); ++i) {
    const fs::path& name = (*below)[i];
    FileHandle next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return fail(open_failure(folder.get(), name, errno, requested));
    folder = std::move(next);
  }
  // Non-blocking, so that a named pipe cannot hold the open; the descriptor is
  // only ever read when it is a regular file, where the flag changes nothing.
  const fs::path& leaf = below->back();
  FileHandle file(::openat(folder.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(open_failure(folder.get(), leaf, errno, requested));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return fail(not_served(kMissing, requested.string()));
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return AssetFile{std::move(file), static_cast<std::uint64_t>(info.st_size), requested};
}

}  // namespace tamber
