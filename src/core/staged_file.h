// A file that appears at its destination only when complete: it is written
// under a hidden, unique name in a folder of the caller's choice (by default
// the destination's own), or without any name where the file system allows,
// flushed to disk, and given the destination's name in one step. Until then
// the destination keeps its earlier content whatever happens; a staged file
// dropped without being committed is removed, and a process killed part way
// leaves at most the hidden file (nothing, for a file without a name, but in
// the instant between its two steps of replacing an earlier file).
//
// A staged file holds a lock on itself while it lives, which the system drops
// when the process ends however it ends: a staged copy nobody holds is one a
// killed process left behind.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/file_sync.h"
#include "core/result.h"

namespace tamber {

class OpenFolder;

/// What becomes of the staged file when its commit fails.
enum class OnFailedCommit { Remove, Keep };

class StagedFile {
 public:
  /// Creates ".<destination's name>.tamber-XXXXXX" in `folder`, which must
  /// exist and lie on the destination's file system; a name too long for
  /// that is cut short (never inside a character) so the whole stays within
  /// 255 bytes. A new file gets 0666 less the umask, as a plain create
  /// gives; a replaced one's permissions stay. Fails with app_error_from_io.
  static Result<StagedFile> create(const std::filesystem::path& destination, const std::filesystem::path& folder,
                                   const FileSync& sync);
  /// As above, in the destination's own folder.
  static Result<StagedFile> create(const std::filesystem::path& destination,
                                   const FileSync& sync = system_file_sync());
  /// A file without a name in the destination's folder, named only by its
  /// commit, so a process killed while it is written leaves nothing. Where
  /// the file system cannot make one, a hidden staged copy as above.
  static Result<StagedFile> create_unnamed(const std::filesystem::path& destination,
                                           const FileSync& sync = system_file_sync());

  /// As create_unnamed and create, with the file made and named as `name` in
  /// `folder` through its descriptor: it lands in the folder that was opened
  /// (and checked), wherever the folder's path leads meanwhile. The folder
  /// must stay open while the staged file lives.
  static Result<StagedFile> create_unnamed_in(const OpenFolder& folder, const std::string& name,
                                              const FileSync& sync = system_file_sync());
  static Result<StagedFile> create_in(const OpenFolder& folder, const std::string& name,
                                      const FileSync& sync = system_file_sync());

  /// Takes up a staged copy of `destination` that an earlier run of the
  /// program wrote and kept (OnFailedCommit::Keep), so that its commit
  /// finishes the work: flushed, renamed over the destination, folder flushed.
  /// Fails with app_error_from_io when it cannot be opened, is not a plain
  /// file, or is held by a staged file still writing it.
  static Result<StagedFile> resume(const std::filesystem::path& staged, const std::filesystem::path& destination,
                                   const FileSync& sync = system_file_sync());

  /// Whether `file` is named as a staged copy of `destination` would be: that
  /// form exactly, the unique part of the characters mkstemp uses.
  static bool is_staged_copy_of(const std::filesystem::path& file, const std::filesystem::path& destination);

  /// Whether `file` is named as the staged copy of some file would be:
  /// ".<name>.tamber-" and the unique part.
  static bool is_staged_copy(const std::filesystem::path& file);

  /// Removes the staged copies of `destination` in its folder that no staged
  /// file holds: those a process killed part way left there.
  static void remove_abandoned_copies(const std::filesystem::path& destination);

  /// Removes every staged copy anywhere under `root` that no staged file
  /// holds and `keep` (when given) does not claim, without following links;
  /// answers how many went. Ends early once `stop` is asked. Only for a
  /// folder the program holds alone, whose staged copies are all its own; it
  /// may run while the program makes staged files, which it never takes.
  static std::size_t remove_abandoned_copies_under(
      const std::filesystem::path& root,
      const std::function<bool(const std::filesystem::path&)>& keep = {}, std::stop_token stop = {});

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  /// Where the new content goes; a writer may open it by this path too (for
  /// a file without a name, its entry under /proc/self/fd).
  const std::filesystem::path& path() const { return path_; }
  /// The open file, for a writer that must reach this file and no other.
  int descriptor() const { return fd_; }

  /// Appends `bytes` to the staged file.
  Result<void> write(std::string_view bytes);

  /// Flushes what was written to disk, for a caller that must know the new
  /// content is safe before it records it elsewhere.
  Result<void> sync();

  /// Flushes the staged file to disk and renames it over the destination (the
  /// only step the destination sees), then flushes the folder's entry. On a
  /// failure the destination is untouched and the staged file removed, or kept
  /// closed under its hidden name for a caller whose start finishes the work
  /// (a file without a name cannot be kept).
  Result<void> commit(OnFailedCommit on_failure = OnFailedCommit::Remove);

 private:
  StagedFile(int fd, std::filesystem::path path, std::filesystem::path destination, const FileSync& sync,
             bool unnamed);
  std::error_code name_unnamed_file() const;
  void discard();
  // Each by path, or by name in folder_ when the file was made in one.
  std::error_code link_as(const std::filesystem::path& to) const;
  std::error_code rename_to_destination(const std::filesystem::path& from) const;
  void remove_name(const std::filesystem::path& name) const;
  void sync_destination_folder() const;

  int fd_ = -1;
  std::filesystem::path path_;
  std::filesystem::path destination_;
  const FileSync* sync_;
  bool unnamed_ = false;
  const OpenFolder* folder_ = nullptr;
};

}  // namespace tamber
