#include "snapshots/snapshot_capture.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "core/create_folder.h"
#include "core/replace_file.h"
#include "snapshots/snapshot_store.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// The documents every snapshot keeps, in capture order. "sandboxWallpaper" is
// not among them: the restore clears it instead.
constexpr std::array<std::string_view, 3> kCapturedDocuments{"desktopLayer", "appTheme", "stagedLibrary"};

// The text after the last dot of the file name; none for a name without a dot
// or whose only dot is its first character (".profile").
std::optional<std::string> file_extension(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// A wallpaper the system cannot name ends the capture, as a document that
// cannot be read does: recorded as "none", its undo would clear the desktop.
Result<WallpaperEntry> capture_wallpaper(SnapshotPlatform& platform, const CaptureScope& scope,
                                         const std::filesystem::path& folder, const AppState& state) {
  WallpaperEntry entry;
  if (scope.sandboxed) return entry;
  const std::optional<std::filesystem::path> current = TRY(platform.current_wallpaper());
  if (!current) return entry;
  entry.original_path = current->string();
  const std::optional<std::string> extension = file_extension(*current);
  if (!extension) return entry;
  const std::filesystem::path copy = folder / ("previous-wallpaper." + *extension);
  std::error_code error;
  if (!std::filesystem::is_regular_file(*current, error)) return entry;
  // Staged and flushed before it takes its name, so the backup a restore
  // finds (its row is stored right after) is never half a picture; a picture
  // that cannot be read whole is recorded without a backup and leaves no file.
  const Result<void> copied = replace_file_with_copy(copy, *current, *state.file_sync, *state.file_reads);
  if (copied) {
    entry.backup_path = copy.string();
    return entry;
  }
  // Without room for the copy there is none for the snapshot either: the
  // install stops here, before any change, and says why.
  if (is_disk_full(copied.error())) {
    return fail(with_error_detail(copied.error(), "copying the current wallpaper into a snapshot"));
  }
  return entry;
}

// The document's stored text, none when it has no row. A read that fails ends
// the capture: an absent value would make the restore delete the document.
Result<std::optional<std::string>> stored_document(AppState& state, std::string_view key) {
  auto db = state.db.lock();
  auto query = TRY(db->prepare("SELECT value_json FROM app_state WHERE key = ?1"));
  query.bind_all(key);
  if (!TRY(query.step())) return std::optional<std::string>();
  return std::optional<std::string>(TRY(query.column_text(0)));
}

Result<std::vector<SnapshotEntry>> capture_entries(AppState& state, SnapshotPlatform& platform,
                                                    const CaptureScope& scope, const std::filesystem::path& folder) {
  std::vector<SnapshotEntry> entries;
  if (scope.sets_wallpaper) entries.emplace_back(TRY(capture_wallpaper(platform, scope, folder, state)));
  for (std::string_view key : kCapturedDocuments) {
    entries.emplace_back(AppStateEntry{std::string(key), TRY(stored_document(state, key))});
  }
  return entries;
}

}  // namespace

Result<std::vector<SnapshotEntry>> capture_current_setup(AppState& state, SnapshotPlatform& platform,
                                                         const CaptureScope& scope, std::string_view snapshot_id) {
  const std::filesystem::path folder = state.paths.snapshots / std::string(snapshot_id);
  (void)create_folder_tree(folder);  // a failure shows as a missing copy below
  auto entries = capture_entries(state, platform, scope, folder);
  // No snapshot will be stored: nothing of it may stay on disk.
  if (!entries) remove_snapshot_folder(state, snapshot_id);
  return entries;
}

Result<std::vector<SnapshotEntry>> capture_current_setup(AppState& state, const CaptureScope& scope,
                                                         std::string_view snapshot_id) {
  ThemePlatformForSnapshots platform(*state.platform);
  return capture_current_setup(state, platform, scope, snapshot_id);
}

}  // namespace tamber
