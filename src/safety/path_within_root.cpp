/*
 * Answers whether something lies inside a root in two ways. For paths, both sides are resolved and
 * compared part by part; for an open folder, the parent walk of chosen_writes_in is reused with
 * the root as its single entry.
 */
#include "safety/path_within_root.h"

#include "safety/own_folders.h"

namespace tamber {
namespace {

enum class RootItself { Inside, Outside };

bool path_within_root(const std::filesystem::path& root, const std::filesystem::path& path, RootItself root_itself) {
  std::error_code error;
  const std::filesystem::path resolved_root = std::filesystem::canonical(root, error);
  if (error) return false;
  const std::filesystem::path resolved_path = std::filesystem::canonical(path, error);
  if (error) return false;

  // Comparing whole parts instead of a text prefix keeps "/data/packs2" from counting as inside
  // "/data/packs".
  auto path_part = resolved_path.begin();
  for (const std::filesystem::path& root_part : resolved_root) {
    if (path_part == resolved_path.end() || path_part->native() != root_part.native()) return false;
    ++path_part;
  }
  // No part left over means the path is the root itself.
  return root_itself == RootItself::Inside || path_part != resolved_path.end();
}

}  // namespace

bool ensure_path_within_root(const std::filesystem::path& root, const std::filesystem::path& path) {
  return path_within_root(root, path, RootItself::Inside);
}

bool ensure_path_strictly_within_root(const std::filesystem::path& root, const std::filesystem::path& path) {
  return path_within_root(root, path, RootItself::Outside);
}

Result<bool> folder_lies_within_root(int folder_fd, const std::filesystem::path& root) {
  const Result<FolderIdentity> identity = identify_folder(root);
  if (!identity) return false;
  // The same walk up through the real parents that judges Tamber's own folders,
  // with the root as the one folder that refuses.
  const OwnFolders only_root{OwnFolder{*identity, ChosenWrites::Refused, root}};
  // Only meeting the root can yield Refused, so Refused means inside; a walk that reaches the top
  // without it yields Allowed.
  return TRY(chosen_writes_in(folder_fd, only_root)) == ChosenWrites::Refused;
}

}  // namespace tamber
