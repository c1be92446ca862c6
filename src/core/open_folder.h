// A folder held open, reached the way the kernel resolves a path: one
// component at a time from where the path starts, links followed, each ".."
// taken from the real folder reached so far. Whatever is done through it
// happens in that folder, wherever its path leads a moment later, so a check
// of the folder and the write after it see the same place.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tamber {

/// Whether opening a folder makes the components that are missing.
enum class MissingFolders { Fail, Make };

class OpenFolder {
 public:
  /// Asked with a folder reached before anything is made in it; an error
  /// stops the opening.
  using BeforeMaking = std::function<Result<void>(int folder_fd)>;

  /// Opens `folder` (empty: the working folder). A missing component fails
  /// with the file error, or with `MissingFolders::Make` is made once
  /// `before_making` allowed it. On failure the folders made are removed.
  static Result<OpenFolder> open(const std::filesystem::path& folder, MissingFolders missing,
                                 const BeforeMaking& before_making = {});

  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&&) = delete;
  /// Removes the folders this opening made, unless they were kept.
  ~OpenFolder();

  /// The folder's descriptor (O_PATH), for the *at calls.
  int fd() const { return fd_; }
  /// The path it was opened by, for messages.
  const std::filesystem::path& path() const { return path_; }
  /// The folder's entry under /proc, which reaches this folder itself.
  std::filesystem::path proc_path() const;

  /// The folders made stay: what is written in them is wanted.
  void keep_made_folders();

 private:
  struct Made {
    int parent_fd;
    std::string name;
  };
  explicit OpenFolder(std::filesystem::path path) : path_(std::move(path)) {}
  // Innermost first, each only while empty.
  void remove_made_folders();

  int fd_ = -1;
  std::filesystem::path path_;
  std::vector<Made> made_;
};

}  // namespace tamber
