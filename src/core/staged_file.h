// A file that appears at its destination only when complete: it is written
// under a hidden, unique name in a folder of the caller's choice (by default
// the destination's own), flushed to disk, and renamed over the destination in
// one step. Until then the destination keeps its earlier content whatever
// happens; a staged file dropped without being committed is removed, and a
// process killed part way leaves at most the hidden file.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tamber {

/// What becomes of the staged file when its commit fails.
enum class OnFailedCommit { Remove, Keep };

class StagedFile {
 public:
  /// Creates ".<destination's name>.tamber-XXXXXX" in `folder`, which must
  /// exist and lie on the destination's file system. Fails with
  /// app_error_from_io.
  static Result<StagedFile> create(const std::filesystem::path& destination, const std::filesystem::path& folder);
  /// As above, in the destination's own folder.
  static Result<StagedFile> create(const std::filesystem::path& destination);

  /// Whether `file` is named as a staged copy of `destination` would be: that
  /// form exactly, the unique part of the characters mkstemp uses.
  static bool is_staged_copy_of(const std::filesystem::path& file, const std::filesystem::path& destination);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  /// Where the new content goes; a writer may open it by this path too.
  const std::filesystem::path& path() const { return path_; }

  /// Appends `bytes` to the staged file.
  Result<void> write(std::string_view bytes);

  /// Flushes what was written to disk, for a caller that must know the new
  /// content is safe before it records it elsewhere.
  Result<void> sync();

  /// Flushes the staged file to disk and renames it over the destination (the
  /// only step the destination sees), then flushes the folder's entry. On a
  /// failure the destination is untouched and the staged file removed, or kept
  /// closed under its hidden name for a caller whose start finishes the work.
  Result<void> commit(OnFailedCommit on_failure = OnFailedCommit::Remove);

 private:
  StagedFile(int fd, std::filesystem::path path, std::filesystem::path destination);
  void discard();

  int fd_ = -1;
  std::filesystem::path path_;
  std::filesystem::path destination_;
};

}  // namespace tamber
