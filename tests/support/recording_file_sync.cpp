/*
 * Flushes, renames and links are passed on to system_file_sync(), and an event is appended once
 * the call has returned. A call that returns an error leaves no event; a folder flush returns
 * nothing, so it is recorded whatever happened. Paths are stored absolute and normalised, which
 * lets named_unflushed compare them by equality when it replays the list. The mutex guards the
 * event list alone: the hooks and refusal settings are read without it, so set them before other
 * threads use the object.
 */
#include "support/recording_file_sync.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/open_folder.h"

namespace tamber::testing {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingFileSync::Event::Kind;

// Works on the text of the path, so it also serves names that are gone after a rename. Links are
// not resolved: "/a/b/../c" becomes "/a/c" even if b is a link.
fs::path normal(const fs::path& path) { return fs::absolute(path).lexically_normal(); }

// Gives paths relative to `folder` with forward slashes. A plain file, a missing path or a link to
// a folder gives an empty list, and an error during the walk ends it with the files found so far.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(folder, error))) return files;
  for (fs::recursive_directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error)) {
    std::error_code status_error;
    // is_regular_file follows links, so the second test is what leaves out a link to a file.
    if (walk->is_regular_file(status_error) && !walk->is_symlink(status_error)) {
      files.push_back(fs::relative(walk->path(), folder, status_error).generic_string());
    }
  }
  return files;
}

// Compares whole path components, so "/a/bc" does not lie under "/a/b". A path equal to `folder`
// does count as under it.
bool lies_under(const fs::path& path, const fs::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

}  // namespace

void RecordingFileSync::record(Event event) const {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<RecordingFileSync::Event> RecordingFileSync::events() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so callers can walk it while other threads go on recording.
  return events_;
}

std::error_code RecordingFileSync::sync_file(int fd, const fs::path& name) const {
  const std::error_code error = system_file_sync().sync_file(fd, name);
  if (!error) record({Kind::FileFlushed, normal(name), {}, {}});
  return error;
}

void RecordingFileSync::sync_folder(const fs::path& folder) const {
  system_file_sync().sync_folder(folder);
  record({Kind::FolderFlushed, normal(folder), {}, {}});
}

std::error_code RecordingFileSync::sync_file_system(const fs::path& inside) const {
  const std::error_code error = system_file_sync().sync_file_system(inside);
  // The file list is how named_unflushed learns which files this flush covered; files outside
  // `inside` get no credit for it.
  if (!error) record({Kind::FileSystemFlushed, normal(inside), {}, files_under(inside)});
  return error;
}

std::error_code RecordingFileSync::rename(const fs::path& from, const fs::path& to) const {
  // Must be read before the rename, after which nothing is left under `from`. It also comes before
  // the hook, so files the hook adds or removes do not show in the event.
  std::vector<std::string> inside = files_under(from);
  // The hook runs even when naming is refused, so a test can look at the folder at the moment of
  // the failed call.
  if (before_naming_) before_naming_(from, to);
  if (refuse_naming_) return refuse_naming_;
  const std::error_code error = system_file_sync().rename(from, to);
  if (!error) record({Kind::Named, normal(to), normal(from), std::move(inside)});
  return error;
}

// Records nothing either way, since the file has no name yet; link_unnamed makes the event.
int RecordingFileSync::open_unnamed(const fs::path& folder, unsigned mode, std::error_code& error) const {
  if (refuse_unnamed_) {
    error = std::make_error_code(std::errc::operation_not_supported);
    return -1;
  }
  return system_file_sync().open_unnamed(folder, mode, error);
}

std::error_code RecordingFileSync::link_unnamed(int fd, const fs::path& name, const fs::path& to) const {
  if (before_naming_) before_naming_(name, to);
  if (refuse_naming_) return refuse_naming_;
  const std::error_code error = system_file_sync().link_unnamed(fd, name, to);
  // The earlier sync_file must have been given this same `name`, or named_unflushed will not
  // connect that flush with this link.
  if (!error) record({Kind::Named, normal(to), normal(name), {}});
  return error;
}

void RecordingFileSync::sync_folder_in(const OpenFolder& folder) const {
  system_file_sync().sync_folder_in(folder);
  record({Kind::FolderFlushed, normal(folder.path()), {}, {}});
}

std::error_code RecordingFileSync::rename_in(const OpenFolder& folder, const std::string& from,
                                             const std::string& to) const {
  if (before_naming_) before_naming_(folder.path() / from, folder.path() / to);
  if (refuse_naming_) return refuse_naming_;
  const std::error_code error = system_file_sync().rename_in(folder, from, to);
  // No file list is recorded here, so named_unflushed checks what was renamed as a single file.
  if (!error) record({Kind::Named, normal(folder.path() / to), normal(folder.path() / from), {}});
  return error;
}

int RecordingFileSync::open_unnamed_in(const OpenFolder& folder, unsigned mode, std::error_code& error) const {
  if (refuse_unnamed_) {
    error = std::make_error_code(std::errc::operation_not_supported);
    return -1;
  }
  return system_file_sync().open_unnamed_in(folder, mode, error);
}

std::error_code RecordingFileSync::link_unnamed_in(int fd, const fs::path& name, const OpenFolder& folder,
                                                   const std::string& to) const {
  if (before_naming_) before_naming_(name, folder.path() / to);
  if (refuse_naming_) return refuse_naming_;
  const std::error_code error = system_file_sync().link_unnamed_in(fd, name, folder, to);
  if (!error) record({Kind::Named, normal(folder.path() / to), normal(name), {}});
  return error;
}

std::vector<fs::path> RecordingFileSync::names_given() const {
  std::vector<fs::path> names;
  for (const Event& event : events()) {
    if (event.kind == Kind::Named) names.push_back(event.path);
  }
  return names;
}

// Replays the events while `flushed` holds the current names of flushed files. Flush /d/t, name it
// /d/f, flush folder /d: no faults. Without the last step the result is "/d/f: its folder was not
// flushed after"; without the first, "/d/f: /d/t not flushed first".
std::vector<std::string> RecordingFileSync::named_unflushed() const {
  const std::vector<Event> seen = events();
  std::set<fs::path> flushed;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Event& event = seen[i];
    switch (event.kind) {
      case Kind::FileFlushed:
        flushed.insert(event.path);
        break;
      case Kind::FileSystemFlushed:
        for (const std::string& file : event.files_inside) flushed.insert(event.path / file);
        break;
      case Kind::FolderFlushed:
        break;
      case Kind::Named: {
        // A file, or each file of a folder, flushed under the name it had.
        std::vector<fs::path> needed;
        if (event.files_inside.empty()) needed.push_back(event.from);
        for (const std::string& file : event.files_inside) needed.push_back(event.from / file);
        for (const fs::path& file : needed) {
          if (!flushed.contains(file)) faults.push_back(event.path.string() + ": " + file.string() + " not flushed first");
        }
        // The flushes follow the file to its new name.
        std::set<fs::path> moved;
        // With /s/a flushed and /s renamed to /p, the set then holds /p/a, so a later rename of
        // that file still finds its flush. Set elements cannot be changed in place, hence the
        // second set.
        for (const fs::path& file : flushed) {
          // Equality is tested first because lies_under is also true for it, and the relative path
          // would then be ".", giving a name that matches nothing.
          if (file == event.from) {
            moved.insert(event.path);
          } else if (lies_under(file, event.from)) {
            moved.insert(event.path / file.lexically_relative(event.from));
          } else {
            moved.insert(file);
          }
        }
        flushed = std::move(moved);
        // The new name is on disk once its folder is flushed after it.
        bool folder_flushed = false;
        // Only flushes after the naming count, as an earlier one could not have written the new
        // name. One folder flush can serve several namings before it.
        for (std::size_t later = i + 1; later < seen.size() && !folder_flushed; ++later) {
          folder_flushed = seen[later].kind == Kind::FolderFlushed && seen[later].path == event.path.parent_path();
        }
        if (!folder_flushed) faults.push_back(event.path.string() + ": its folder was not flushed after");
        break;
      }
    }
  }
  return faults;
}

void RecordingFileSync::staged_file_made(const std::filesystem::path& name) const {
  // Calling an empty std::function throws, so the hook is tested first; the same holds for
  // before_naming_.
  if (staged_file_made_) staged_file_made_(name);
}

}  // namespace tamber::testing
