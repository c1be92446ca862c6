// The calls that put a written file on disk and give it its name: flushing a
// file, a folder or a whole file system, renaming, and making and naming a
// file that has no name yet. Every file that is replaced whole goes through
// them, so one object decides how: the system's own calls in the program, a
// recorder around them in a test that checks each file reached the disk before
// it was named, or one that lacks what a file system may lack.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace tamber {

class OpenFolder;

class FileSync {
 public:
  virtual ~FileSync() = default;

  /// Flushes the open file's data to disk; `name` is where it lies now (for
  /// an unnamed file, the path it is reached by).
  virtual std::error_code sync_file(int fd, const std::filesystem::path& name) const = 0;
  /// Flushes a folder's entries (names made, renamed or removed in it) to
  /// disk; a folder that cannot be flushed is left as it is.
  virtual void sync_folder(const std::filesystem::path& folder) const = 0;
  /// Flushes everything written on the file system that holds `inside`.
  virtual std::error_code sync_file_system(const std::filesystem::path& inside) const = 0;
  /// Renames `from` over `to` in one step.
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) const = 0;
  /// Opens a new file without a name in `folder` for reading and writing
  /// (O_TMPFILE); answers its descriptor, or -1 with `error` set. A file
  /// system that cannot make one answers EOPNOTSUPP, EISDIR or EINVAL.
  virtual int open_unnamed(const std::filesystem::path& folder, unsigned mode, std::error_code& error) const = 0;
  /// Gives the unnamed file `fd` (reached by `name`) the name `to`, which
  /// must not exist yet.
  virtual std::error_code link_unnamed(int fd, const std::filesystem::path& name,
                                       const std::filesystem::path& to) const = 0;

  // The same calls in a folder held open: each name is one in that folder,
  // wherever the folder's path leads meanwhile.

  /// Flushes the folder's entries to disk; one that cannot be is left.
  virtual void sync_folder_in(const OpenFolder& folder) const = 0;
  /// Renames `from` over `to` in one step, both in `folder`.
  virtual std::error_code rename_in(const OpenFolder& folder, const std::string& from,
                                    const std::string& to) const = 0;
  /// Opens a new file without a name in `folder`, as open_unnamed.
  virtual int open_unnamed_in(const OpenFolder& folder, unsigned mode, std::error_code& error) const = 0;
  /// Gives the unnamed file `fd` (reached by `name`) the name `to` in `folder`.
  virtual std::error_code link_unnamed_in(int fd, const std::filesystem::path& name, const OpenFolder& folder,
                                          const std::string& to) const = 0;

  /// Told when a staged file has just been made under its hidden name, before
  /// its maker holds it: the instant in which a clean-up can meet it, which a
  /// test uses to race one against the maker. Nothing to do for the system.
  virtual void staged_file_made(const std::filesystem::path& name) const { (void)name; }
};

/// The system's own calls.
const FileSync& system_file_sync();

}  // namespace tamber
