#include "snapshots/snapshot_restore.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/clock.h"
#include "core/replace_file.h"
#include "json/writer.h"
#include "logging/app_logger.h"
#include "safety/path_within_root.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// Written by the simulated wallpaper step; a snapshot taken in Safe Simulation
// Mode has no earlier simulated wallpaper to go back to, so restoring clears it.
constexpr std::string_view kSandboxWallpaperKey = "sandboxWallpaper";

bool is_file(const std::optional<std::string>& path) {
  if (!path) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(*path), error);
}

Result<void> delete_document(AppState& state, std::string_view key) {
  auto db = state.db.lock();
  auto remove = TRY(db->prepare("DELETE FROM app_state WHERE key = ?1"));
  return remove.bind_all(key).run();
}

Result<void> write_document(AppState& state, std::string_view key, std::string_view text) {
  const std::string now = current_timestamp(*state.clock);
  auto db = state.db.lock();
  auto upsert = TRY(db->prepare(
      "INSERT INTO app_state (key, value_json, updated_at) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json, updated_at = excluded.updated_at"));
  return upsert.bind_all(key, text, now).run();
}

// The backup lives in the snapshot's folder, which goes when the snapshot is
// deleted or pruned: the desktop is given a copy among the wallpapers, which
// stays while it is shown. Without that copy the backup itself is used.
std::filesystem::path lasting_copy_of_backup(AppState& state, const SnapshotRecord& record,
                                             const std::filesystem::path& backup) {
  const std::filesystem::path copy =
      state.paths.wallpapers / ("restored-" + record.id + backup.extension().string());
  std::error_code error;
  std::filesystem::create_directories(state.paths.wallpapers, error);
  // Complete and flushed before the registry names it.
  const Result<void> copied = replace_file_with_copy(copy, backup, *state.file_sync, *state.file_reads);
  return copied ? copy : backup;
}

Result<void> restore_wallpaper(AppState& state, SnapshotPlatform& platform, const SnapshotRecord& record,
                               const WallpaperEntry& entry) {
  if (record.sandboxed) return delete_document(state, kSandboxWallpaperKey);
  if (!entry.original_path && !entry.backup_path) return platform.clear_wallpaper();
  if (is_file(entry.original_path)) return platform.set_wallpaper(*entry.original_path);
  if (is_file(entry.backup_path)) return platform.set_wallpaper(lasting_copy_of_backup(state, record, *entry.backup_path));
  return fail(with_error_hint(
      new_app_error(ErrorCode::Filesystem, "Your previous wallpaper image is no longer on this PC."),
      "Choose a wallpaper in Windows Settings to finish restoring."));
}

Result<void> remove_created_directory(AppState& state, const CreatedDirectoryEntry& entry) {
  const std::filesystem::path folder(entry.path);
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return {};
  // Only a folder strictly below the library or the sandbox may go: never one
  // of those folders itself, never a path that leads elsewhere.
  if (!ensure_path_strictly_within_root(state.paths.library, folder) &&
      !ensure_path_strictly_within_root(state.paths.sandbox, folder)) {
    return fail(with_error_detail(new_app_error(ErrorCode::SafetyViolation,
                                                "A recorded item pointed outside the Tamber library and was left alone."),
                                  entry.path));
  }
  std::filesystem::remove_all(folder, error);
  if (error) return fail(app_error_from_io(error, "removing a staged folder"));
  return {};
}

Result<void> put_back(AppState& state, SnapshotPlatform& platform, const SnapshotRecord& record,
                      const SnapshotEntry& entry) {
  if (const auto* wallpaper = std::get_if<WallpaperEntry>(&entry)) {
    return restore_wallpaper(state, platform, record, *wallpaper);
  }
  if (const auto* document = std::get_if<AppStateEntry>(&entry)) {
    if (document->previous_json) return write_document(state, document->key, *document->previous_json);
    return delete_document(state, document->key);
  }
  if (const auto* directory = std::get_if<CreatedDirectoryEntry>(&entry)) {
    return remove_created_directory(state, *directory);
  }
  return platform.restore_theme(std::get<PlatformThemeEntry>(entry).restore);
}

RestoreStatus choose_status(std::size_t restored, std::size_t failed) {
  if (failed == 0) return RestoreStatus::Restored;
  return restored > 0 ? RestoreStatus::PartiallyRestored : RestoreStatus::Failed;
}

std::string outcome_message(const SnapshotRecord& record, RestoreStatus status, std::size_t restored) {
  switch (status) {
    case RestoreStatus::Restored:
    case RestoreStatus::NotRestored:
      return fmt::format("Your setup from before \"{}\" has been restored.", record.pack_name);
    case RestoreStatus::PartiallyRestored:
      return fmt::format("{} of {} items were restored. The rest could not be put back.", restored,
                         record.entries.size());
    case RestoreStatus::Failed: return "Nothing could be restored from this snapshot.";
  }
  return "Nothing could be restored from this snapshot.";
}

}  // namespace

void JsonCodec<RestoreOutcome>::write(JsonWriter& writer, const RestoreOutcome& outcome) {
  writer.begin_object();
  writer.member("snapshotId", outcome.snapshot_id);
  writer.member("status", json_word(outcome.status));
  writer.key("restored");
  JsonCodec<std::vector<std::string>>::write(writer, outcome.restored);
  writer.key("failed");
  JsonCodec<std::vector<std::string>>::write(writer, outcome.failed);
  writer.member("message", outcome.message);
  writer.end_object();
}

Result<RestoreOutcome> restore_snapshot(AppState& state, const SnapshotRecord& record) {
  ThemePlatformForSnapshots platform(*state.platform);
  return restore_snapshot(state, platform, record);
}

Result<RestoreOutcome> restore_snapshot(AppState& state, SnapshotPlatform& platform, const SnapshotRecord& record) {
  if (!record.entries_readable) {
    write_log_entry(state.logger, LogLevel::Warn, LogScope::Restore,
                    fmt::format("The saved changes of snapshot {} could not be read, so none were put back.",
                                record.id));
  }
  // Undo runs newest change first: when two entries touch one setting, the
  // later one holds an intermediate value and the earlier one the original,
  // which must be written last. The outcome still lists them in stored order.
  std::vector<std::optional<AppError>> failures(record.entries.size());
  for (std::size_t i = record.entries.size(); i-- > 0;) {
    Result<void> done = put_back(state, platform, record, record.entries[i]);
    if (!done) {
      log_app_error(state.logger, LogScope::Restore, done.error());
      failures[i] = std::move(done).error();
    }
  }
  RestoreOutcome outcome;
  outcome.snapshot_id = record.id;
  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    const std::string label = snapshot_entry_label(record.entries[i]);
    if (failures[i]) {
      outcome.failed.push_back(fmt::format("{}: {}", label, failures[i]->message));
    } else {
      outcome.restored.push_back(label);
    }
  }
  // Changes that cannot be read were not put back: that is no restore, and the
  // pack stays recorded as applied with its restore point.
  outcome.status = record.entries_readable ? choose_status(outcome.restored.size(), outcome.failed.size())
                                           : RestoreStatus::Failed;
  outcome.message = outcome_message(record, outcome.status, outcome.restored.size());
  {
    // The restore's status and the end of the pack's applied record are one
    // change: a crash never shows a restored snapshot beside a pack still applied.
    const std::string now = current_timestamp(*state.clock);
    auto db = state.db.lock();
    auto transaction = TRY(db->begin());
    auto update = TRY(db->prepare("UPDATE snapshots SET restore_status = ?1, restored_at = ?2 WHERE id = ?3"));
    TRY_VOID(update.bind_all(restore_status_text(outcome.status), now, record.id).run());
    if (outcome.status != RestoreStatus::Failed) {
      // An install that has not ended (its snapshot still in progress: being
      // rolled back, or cut off) recorded no row: a row of the same pack
      // recorded before the snapshot was taken is an earlier install's, whose
      // look this restore brings back.
      auto remove = TRY(db->prepare(
          "DELETE FROM installed_packs WHERE pack_id = ?1 AND NOT EXISTS (SELECT 1 FROM snapshots "
          "WHERE snapshots.id = ?2 AND snapshots.status = 'inProgress' "
          "AND installed_packs.snapshot_id IS NOT ?2 AND installed_packs.installed_at <= snapshots.created_at)"));
      TRY_VOID(remove.bind_all(record.pack_id, record.id).run());
      // A snapshot older than the applied pack's restore point put back the
      // setup from before it: undoing to that restore point would bring back
      // what the user has just undone, so a re-install must not keep it. The
      // row remembers, as this snapshot may be gone by then.
      auto passed = TRY(db->prepare(
          "UPDATE installed_packs SET restored_past = 1 WHERE snapshot_id IN (SELECT kept.id FROM snapshots AS kept "
          "JOIN snapshots AS restored ON restored.created_at < kept.created_at WHERE restored.id = ?1)"));
      TRY_VOID(passed.bind_all(record.id).run());
    }
    TRY_VOID(transaction.commit());
  }
  log_info(state.logger, LogScope::Restore, outcome.message);
  return outcome;
}

}  // namespace tamber
