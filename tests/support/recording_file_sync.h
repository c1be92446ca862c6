// The system's file calls with a record of each flush and rename, in order,
// so a test can check that every file reached the disk before it was named;
// and with what a file system may lack taken away on request.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/file_sync.h"

namespace tamber::testing {

class RecordingFileSync final : public FileSync {
 public:
  /// What the recorder saw.
  struct Event {
    enum class Kind { FileFlushed, FolderFlushed, FileSystemFlushed, Named };
    Kind kind;
    std::filesystem::path path;  // the file or folder flushed; for Named, the name given
    std::filesystem::path from;  // for Named: the name it had (for an unnamed file, its /proc entry)
    std::vector<std::string> files_inside;  // for a folder Named: its files then, relative to it
  };

  // Calls in a folder held open are recorded under the path it was opened by.

  /// Whether open_unnamed answers EOPNOTSUPP, as a file system without unnamed files.
  void refuse_unnamed_files(bool refuse) { refuse_unnamed_ = refuse; }
  /// From now on every rename and link fails with `error` (none: they work).
  void refuse_naming(std::error_code error) { refuse_naming_ = error; }
  /// Runs just before every rename or link is made, with the name the file
  /// has (for an unnamed file, its /proc entry) and the name to be given.
  void before_naming(std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> hook) {
    before_naming_ = std::move(hook);
  }

  /// Runs when a staged file has just been made, before its maker holds it.
  void on_staged_file_made(std::function<void(const std::filesystem::path& name)> hook) {
    staged_file_made_ = std::move(hook);
  }

  std::vector<Event> events() const;
  /// Each name given to a file, or to a folder of files, that was not flushed
  /// before it, or whose folder was not flushed after: empty when all were.
  std::vector<std::string> named_unflushed() const;
  /// The names given, in order.
  std::vector<std::filesystem::path> names_given() const;

  std::error_code sync_file(int fd, const std::filesystem::path& name) const override;
  void sync_folder(const std::filesystem::path& folder) const override;
  std::error_code sync_file_system(const std::filesystem::path& inside) const override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) const override;
  int open_unnamed(const std::filesystem::path& folder, unsigned mode, std::error_code& error) const override;
  std::error_code link_unnamed(int fd, const std::filesystem::path& name,
                               const std::filesystem::path& to) const override;
  void sync_folder_in(const OpenFolder& folder) const override;
  std::error_code rename_in(const OpenFolder& folder, const std::string& from, const std::string& to) const override;
  int open_unnamed_in(const OpenFolder& folder, unsigned mode, std::error_code& error) const override;
  std::error_code link_unnamed_in(int fd, const std::filesystem::path& name, const OpenFolder& folder,
                                  const std::string& to) const override;
  void staged_file_made(const std::filesystem::path& name) const override;

 private:
  void record(Event event) const;

  bool refuse_unnamed_ = false;
  std::error_code refuse_naming_;
  std::function<void(const std::filesystem::path&, const std::filesystem::path&)> before_naming_;
  std::function<void(const std::filesystem::path&)> staged_file_made_;
  mutable std::mutex mutex_;
  mutable std::vector<Event> events_;
};

}  // namespace tamber::testing
