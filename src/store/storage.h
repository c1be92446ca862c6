// The disk use of the application's folders as the Settings page shows it, and
// the folders the page may list and open by key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"
#include "json/codec.h"
#include "json/writer.h"
#include "store/app_paths.h"

namespace tamber {

struct StorageInfo {
  std::uint64_t packs_bytes = 0;      // bundled + imported + created
  std::uint64_t snapshots_bytes = 0;
  std::uint64_t cache_bytes = 0;      // cache + thumbnails + wallpapers
  std::uint64_t logs_bytes = 0;
  std::string total_display;          // of the four sums together
  std::string packs_display;
  std::string snapshots_display;
  std::string cache_display;
  std::string logs_display;
  friend bool operator==(const StorageInfo&, const StorageInfo&) = default;
};

/// Walks the eight measured folders afresh; never fails. downloads, temp, db,
/// sandbox, library and files directly in the root are not counted.
StorageInfo compute_storage_info(const AppPaths& paths);
void write_storage_info_json(JsonWriter& writer, const StorageInfo& info);

template <>
struct JsonCodec<StorageInfo> {
  static void write(JsonWriter& writer, const StorageInfo& info) { write_storage_info_json(writer, info); }
};

/// Empties cache, thumbnails and wallpapers (the folders stay) and removes the
/// sub-folders of temp. Failures are ignored. The rendered wallpaper the desktop
/// shows (`shown`, as the platform names it) stays: the system keeps its path,
/// and the next snapshot copies it as the wallpaper to go back to. While the
/// desktop's wallpaper is unknown (an error), every rendered wallpaper stays.
void clear_caches(const AppPaths& paths,
                  const Result<std::optional<std::filesystem::path>>& shown = std::optional<std::filesystem::path>());

struct AppDirectory {
  std::string_view key;
  std::string_view label;
  std::string_view description;
};

/// The seven folders the Settings page lists, in order.
std::span<const AppDirectory> app_directories();
void write_app_directory_json(JsonWriter& writer, const AppDirectory& directory);

template <>
struct JsonCodec<AppDirectory> {
  static void write(JsonWriter& writer, const AppDirectory& directory) { write_app_directory_json(writer, directory); }
};

/// The folder a key of `app_directories` names; nothing for any other text
/// (keys compare exactly).
std::optional<std::filesystem::path> app_directory_path(const AppPaths& paths, std::string_view key);

}  // namespace tamber
