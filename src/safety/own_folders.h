// The folders Tamber keeps for itself, each known by what it is on disk
// (device and inode) as found at start, not by its path: a path that reaches
// one through a link, a bind mount or "..", or a folder of ours that is itself
// a link to another disk, is still known for what it reaches. A file the user
// chooses to write is judged against them, so nothing written from outside
// can replace the database or any other file Tamber keeps.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "core/result.h"

namespace tamber {

struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

/// Whether a folder of ours takes files the user chooses to write there.
enum class ChosenWrites { Refused, Allowed };

/// Whether a folder that takes chosen files may lie inside this one: the data
/// folder's root holds downloads; inside any other folder of ours, downloads
/// would hand that folder's files to whatever the user writes.
enum class HoldsChosenFolder { No, Yes };

struct OwnFolder {
  FolderIdentity identity;
  ChosenWrites chosen_writes = ChosenWrites::Refused;
  /// Where it is: a folder that takes chosen files is judged as found there
  /// at the moment of writing.
  std::filesystem::path path;
  HoldsChosenFolder holds_chosen = HoldsChosenFolder::No;
};

using OwnFolders = std::vector<OwnFolder>;

/// The identity of the folder at `folder`, links followed. Fails with the file
/// error when it cannot be reached or is not a folder.
Result<FolderIdentity> identify_folder(const std::filesystem::path& folder);

/// Whether a file the user chose may be written in the open folder
/// `folder_fd`: its chain of real parents (each ".." taken from the folder
/// reached, across mounts too) is followed up from it, and the first folder of
/// ours met decides; a folder below none of ours may be written. A folder that
/// takes chosen files counts as it is at its path now, and takes them only
/// when the next folder of ours above it, if any, holds it (HoldsChosenFolder);
/// otherwise it is refused like the folder it lies in. A parent that cannot be
/// reached fails with the file error.
Result<ChosenWrites> chosen_writes_in(int folder_fd, const OwnFolders& own);

}  // namespace tamber
