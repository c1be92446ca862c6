// Files the page may load through the asset protocol: any file at any depth
// below the application-data root, and nothing else. Both hosts serve them
// (asset://localhost/<path> on the desktop, /asset/<path> headless).
//
// A file is opened once, one path component at a time from the root's own
// folder, never following a link, and the open file is what is served: a
// folder swapped for a link between a check and a read cannot lead outside
// the root, since there is no second look-up by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace tamber {

/// An open file descriptor, closed when dropped.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int get() const { return fd_; }
  /// Hands the descriptor over; the handle no longer closes it.
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct AssetFile {
  FileHandle file;                  // open for reading, a regular file
  std::uint64_t size = 0;
  std::filesystem::path path;       // as requested, lexically normal; for its content type
};

/// Opens the file that `encoded_path` names: one percent-encoded absolute path,
/// with or without a leading "/" of its own (the page writes
/// "/" + encodeURIComponent(path)). The path may name the root as configured or
/// by its canonical form; "." and ".." are resolved in the text, and no link is
/// followed below the root. Fails with NotFound when the text does not decode
/// to an absolute path, when the path leaves the root or passes a link, when no
/// such file exists, or when it is not a regular file.
Result<AssetFile> open_asset_file(const std::filesystem::path& data_root, std::string_view encoded_path);

/// True when `path` lies strictly below `root`; both must already be normal.
bool path_is_below(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace tamber
