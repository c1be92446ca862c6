/*
 * Measures and clears the application's data folders and describes those that can be looked up by
 * key. Sizes are gathered into a StorageInfo, which is then written as JSON; the folder list and
 * the key lookup work as a pair, one giving the texts and the other the path. All locations come
 * from the AppPaths passed in.
 */
#include "store/storage.h"

#include <array>

#include "core/byte_size.h"
#include "core/folder_tree.h"

namespace tamber {
namespace {

// Each key here has a matching branch in app_directory_path; a key added only here would be listed
// but resolve to no path.
constexpr std::array<AppDirectory, 7> kDirectories{{
    {"root", "Application data", "Everything Tamber stores on this PC."},
    {"packs", "Imported packs", "Packs you have imported from a .lumekit file."},
    {"created", "Created packs", "Projects you are building in the pack creator."},
    {"snapshots", "Snapshots", "Backups taken before each pack was applied."},
    {"library", "Staged library", "Cursors, sounds and icons packs have added."},
    {"downloads", "Downloads", "Where exported packs are saved by default."},
    {"logs", "Logs", "Structured logs, kept for 14 days."},
}};

}  // namespace

// Bundled 1000, imported 200 and created 30 bytes give packs_bytes 1230. Library, downloads and
// temp are not measured.
StorageInfo compute_storage_info(const AppPaths& paths) {
  const std::uint64_t bundled = directory_size(paths.bundled);
  const std::uint64_t imported = directory_size(paths.imported);
  const std::uint64_t created = directory_size(paths.created);
  const std::uint64_t snapshots = directory_size(paths.snapshots);
  const std::uint64_t cache = directory_size(paths.cache);
  const std::uint64_t thumbnails = directory_size(paths.thumbnails);
  const std::uint64_t wallpapers = directory_size(paths.wallpapers);
  const std::uint64_t logs = directory_size(paths.logs);

  StorageInfo info;
  info.packs_bytes = bundled + imported + created;
  info.snapshots_bytes = snapshots;
  info.cache_bytes = cache + thumbnails + wallpapers;
  info.logs_bytes = logs;
  // Formatted from the summed bytes, not from the four display texts, so rounding in those does
  // not add up here.
  info.total_display = format_byte_size(info.cache_bytes + info.logs_bytes + info.snapshots_bytes + info.packs_bytes);
  info.packs_display = format_byte_size(info.packs_bytes);
  info.snapshots_display = format_byte_size(info.snapshots_bytes);
  info.cache_display = format_byte_size(info.cache_bytes);
  info.logs_display = format_byte_size(info.logs_bytes);
  return info;
}

void write_storage_info_json(JsonWriter& writer, const StorageInfo& info) {
  writer.begin_object();
  writer.member("packsBytes", info.packs_bytes);
  writer.member("snapshotsBytes", info.snapshots_bytes);
  writer.member("cacheBytes", info.cache_bytes);
  writer.member("logsBytes", info.logs_bytes);
  writer.member("totalDisplay", info.total_display);
  writer.member("packsDisplay", info.packs_display);
  writer.member("snapshotsDisplay", info.snapshots_display);
  writer.member("cacheDisplay", info.cache_display);
  writer.member("logsDisplay", info.logs_display);
  writer.end_object();
}

void clear_caches(const AppPaths& paths, const Result<std::optional<std::filesystem::path>>& shown) {
  empty_directory(paths.cache);
  empty_directory(paths.thumbnails);
  // When finding the shown path failed, the wallpapers folder is left untouched, as there is no
  // telling which file is in use. A successful lookup that found no path still goes ahead.
  if (shown) empty_directory(paths.wallpapers, *shown);
  clear_directory_contents(paths.temp);
}

std::span<const AppDirectory> app_directories() { return kDirectories; }

void write_app_directory_json(JsonWriter& writer, const AppDirectory& directory) {
  writer.begin_object();
  writer.member("key", directory.key);
  writer.member("label", directory.label);
  writer.member("description", directory.description);
  writer.end_object();
}

// Keys match exactly, including case, and an unknown one answers nullopt. Note that "packs" means
// the imported folder, not the bundled one.
std::optional<std::filesystem::path> app_directory_path(const AppPaths& paths, std::string_view key) {
  if (key == "root") return paths.root;
  if (key == "packs") return paths.imported;
  if (key == "created") return paths.created;
  if (key == "snapshots") return paths.snapshots;
  if (key == "library") return paths.library;
  if (key == "downloads") return paths.downloads;
  if (key == "logs") return paths.logs;
  return std::nullopt;
}

}  // namespace tamber
