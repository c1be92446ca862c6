// AppPaths: the application-data root and the thirteen folders under it, and
// how the root is found. Everything the system keeps for itself on disk lies
// below the root.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "safety/own_folders.h"

namespace tamber {

struct AppPaths {
  std::filesystem::path root;
  std::filesystem::path bundled;     // packs/bundled: the built-in packs
  std::filesystem::path imported;    // packs/imported: packs from .lumekit files
  std::filesystem::path created;     // packs/created: the creator's projects
  std::filesystem::path thumbnails;
  std::filesystem::path wallpapers;  // rendered wallpapers
  std::filesystem::path downloads;   // where exported packs go by default
  std::filesystem::path snapshots;
  std::filesystem::path logs;
  std::filesystem::path temp;        // emptied of folders at every start
  std::filesystem::path db;          // lumekits.sqlite3
  std::filesystem::path cache;
  std::filesystem::path sandbox;     // what Safe Simulation Mode prepares instead of applying
  std::filesystem::path library;     // staged cursor, sound and icon sets

  /// The fourteen folders under `root` (the root included).
  static AppPaths under(const std::filesystem::path& root);
  /// The fourteen paths in field order.
  std::array<const std::filesystem::path*, 14> all() const;
};

/// Reads one environment variable; nothing when unset. A seam for tests.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
/// The process environment.
std::optional<std::string> process_environment(const char* name);

/// The application folder's name inside the user's data folder.
inline constexpr std::string_view kDataFolderName = "app.tamber.desktop";

/// TAMBER_DATA_DIR when set; else $XDG_DATA_HOME (or ~/.local/share) joined with
/// the application identifier. Fails with Filesystem "Tamber could not locate
/// your Windows application-data folder." when no home is known.
Result<std::filesystem::path> resolve_data_root(const EnvironmentReader& environment = process_environment);

/// Creates the fourteen folders with any missing parents, in start-up order:
/// the root, library, the three pack folders, then the rest. Stops at the
/// first folder that cannot be created, with that file error.
Result<void> create_app_folders(const AppPaths& paths);

/// The fourteen folders as they are on disk now, links followed: `downloads`,
/// where exports are meant to go, takes files the user chooses while it lies
/// inside none of the others but the root; the rest do not. Fails with the
/// file error of a folder that cannot be reached.
Result<OwnFolders> identify_own_folders(const AppPaths& paths);

}  // namespace tamber
