/*
 * Finds the data root from the environment, derives the folder paths from it, creates them and
 * records their identity on disk. Resolving and deriving only compute paths; creating and
 * identifying touch the disk. Creation comes before identification, because a folder that cannot
 * be reached makes the latter fail.
 */
#include "store/app_paths.h"

#include <cstdlib>

#include "core/create_folder.h"

namespace tamber {
namespace fs = std::filesystem;

AppPaths AppPaths::under(const fs::path& root) {
  const fs::path packs = root / "packs";
  return AppPaths{
      .root = root,
      .bundled = packs / "bundled",
      .imported = packs / "imported",
      .created = packs / "created",
      .thumbnails = root / "thumbnails",
      .wallpapers = root / "wallpapers",
      .downloads = root / "downloads",
      .snapshots = root / "snapshots",
      .logs = root / "logs",
      .temp = root / "temp",
      .db = root / "db",
      .cache = root / "cache",
      .sandbox = root / "sandbox",
      .library = root / "library",
  };
}

// The pointers lead into this object, so they are good only while it stays alive and in place.
std::array<const fs::path*, 14> AppPaths::all() const {
  return {&root,      &bundled,   &imported, &created, &thumbnails, &wallpapers, &downloads,
          &snapshots, &logs,      &temp,     &db,      &cache,      &sandbox,    &library};
}

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // Copied, because a later change to the environment may overwrite the text that getenv points
  // to.
  return std::string(value);
}

Result<fs::path> resolve_data_root(const EnvironmentReader& environment) {
  // An empty variable counts as unset, as the XDG rules say for XDG_DATA_HOME.
  const auto non_empty = [&](const char* name) -> std::optional<std::string> {
    auto value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
  };
  // Taken as it stands: a relative path is accepted and no application folder name is added.
  if (auto explicit_root = non_empty("TAMBER_DATA_DIR")) return fs::path(*explicit_root);
  // A relative XDG_DATA_HOME is passed over, not reported. With the value "data" and HOME=/home/u
  // the root becomes /home/u/.local/share/app.tamber.desktop.
  if (auto data_home = non_empty("XDG_DATA_HOME"); data_home && fs::path(*data_home).is_absolute()) {
    return fs::path(*data_home) / kDataFolderName;
  }
  if (auto home = non_empty("HOME")) return fs::path(*home) / ".local" / "share" / kDataFolderName;
  return fail(with_error_detail(new_app_error(ErrorCode::Filesystem,
                                              "Tamber could not locate your Windows application-data folder."),
                                "neither TAMBER_DATA_DIR, XDG_DATA_HOME nor HOME is set"));
}

Result<void> create_app_folders(const AppPaths& paths) {
  const fs::path* order[] = {&paths.root,       &paths.library,    &paths.bundled,   &paths.imported,
                             &paths.created,    &paths.thumbnails, &paths.wallpapers, &paths.downloads,
                             &paths.snapshots,  &paths.logs,       &paths.temp,      &paths.db,
                             &paths.cache,      &paths.sandbox};
  // Folders made before a failure stay on disk.
  for (const fs::path* folder : order) TRY_VOID(create_folder_tree(*folder));
  return {};
}

Result<OwnFolders> identify_own_folders(const AppPaths& paths) {
  OwnFolders own;
  for (const fs::path* folder : paths.all()) {
    // Comparing addresses works because `all` points at the members of this same `paths`.
    // Comparing path text instead could also match another field.
    if (folder == &paths.downloads) continue;
    // The root contains downloads, so it alone is marked as holding the chosen folder; otherwise
    // its refusal would cover downloads too.
    const HoldsChosenFolder holds = folder == &paths.root ? HoldsChosenFolder::Yes : HoldsChosenFolder::No;
    own.push_back(OwnFolder{TRY(identify_folder(*folder)), ChosenWrites::Refused, *folder, holds});
  }
  // Last, so that a folder of ours that is also reached as downloads (one
  // linked to the other) stays refused; downloads linked to a folder inside
  // another of ours is refused like that folder.
  own.push_back(OwnFolder{TRY(identify_folder(paths.downloads)), ChosenWrites::Allowed, paths.downloads});
  return own;
}

}  // namespace tamber
