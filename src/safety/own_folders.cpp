#include "safety/own_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tamber {
namespace {

std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

FolderIdentity identity_of(const struct stat& status) { return FolderIdentity{status.st_dev, status.st_ino}; }

const OwnFolder* own_folder_at(const OwnFolders& own, const FolderIdentity& identity) {
  const auto found =
      std::find_if(own.begin(), own.end(), [&](const OwnFolder& folder) { return folder.identity == identity; });
  return found == own.end() ? nullptr : &*found;
}

}  // namespace

Result<FolderIdentity> identify_folder(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return fail(app_error_from_io(last_errno(), folder.string()));
  if (!S_ISDIR(status.st_mode)) {
    return fail(app_error_from_io(std::make_error_code(std::errc::not_a_directory), folder.string()));
  }
  return identity_of(status);
}

namespace {

// A folder that takes chosen files, deleted and made again while the program
// runs, still takes them, and a folder that since took its old inode does not.
OwnFolders as_they_are_now(const OwnFolders& own) {
  OwnFolders now;
  for (const OwnFolder& folder : own) {
    if (folder.chosen_writes == ChosenWrites::Refused) {
      now.push_back(folder);
    } else if (const Result<FolderIdentity> identity = identify_folder(folder.path)) {
      now.push_back(folder);
      now.back().identity = *identity;
    }
  }
  return now;
}

}  // namespace

Result<ChosenWrites> chosen_writes_in(int folder_fd, const OwnFolders& own_at_start) {
  const OwnFolders own = as_they_are_now(own_at_start);
  const auto parent_error = [] {
    return app_error_from_io(last_errno(),
                             "reaching the parents of a folder to compare with the folders it must stay out of");
  };
  int at = ::openat(folder_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return fail(parent_error());
  Result<ChosenWrites> answer = ChosenWrites::Allowed;
  bool in_chosen_folder = false;
  struct stat status {};
  if (::fstat(at, &status) != 0) answer = fail(parent_error());
  // Up to the top of the file system, where a folder is its own parent.
  while (answer) {
    if (const OwnFolder* met = own_folder_at(own, identity_of(status))) {
      // A folder that takes chosen files, linked into another of ours, would
      // hand that folder's files over: the walk goes on to see where it lies.
      if (met->chosen_writes == ChosenWrites::Allowed) {
        in_chosen_folder = true;
      } else {
        answer = in_chosen_folder && met->holds_chosen == HoldsChosenFolder::Yes ? ChosenWrites::Allowed
                                                                                  : ChosenWrites::Refused;
        break;
      }
    }
    const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat parent_status {};
    if (parent < 0 || ::fstat(parent, &parent_status) != 0) {
      answer = fail(parent_error());
      if (parent >= 0) ::close(parent);
      break;
    }
    ::close(std::exchange(at, parent));
    if (identity_of(parent_status) == identity_of(status)) break;
    status = parent_status;
  }
  ::close(at);
  return answer;
}

}  // namespace tamber
