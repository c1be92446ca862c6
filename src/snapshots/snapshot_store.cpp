#include "snapshots/snapshot_store.h"

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "core/clock.h"
#include "core/create_folder.h"
#include "core/folder_tree.h"
#include "json/codec.h"
#include "safety/path_within_root.h"
#include "state/app_state.h"

namespace tamber {
namespace {

constexpr std::string_view kCreatedLogLine = "Snapshot created before applying the pack.";

std::string_view progress_text(SnapshotProgress progress) {
  return progress == SnapshotProgress::InProgress ? "inProgress" : "complete";
}

// Lower case only, as new ids are drawn: on a file system that ignores case an
// upper-case id names the same folder as a stored one, while every check in the
// database (the restore point's among them) compares ids exactly.
bool is_lower_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

Result<void> insert_snapshot_row(AppState& state, const SnapshotRecord& record, SnapshotProgress progress) {
  const std::string components_json = write_json_text(record.components);
  const std::string entries_json = serialize_snapshot_entries(record.entries);
  const std::string log_json = write_json_text(record.log);

  auto db = state.db.lock();
  auto insert = TRY(db->prepare(
      "INSERT INTO snapshots (id, created_at, pack_id, pack_name, pack_version, label, status, restore_status, "
      "restored_at, sandboxed, size_bytes, components_json, entries_json, log_json) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, ?9, ?10, ?11, ?12, ?13)"));
  insert.bind_all(record.id, record.created_at, record.pack_id, record.pack_name, record.pack_version, record.label,
                  progress_text(progress), restore_status_text(RestoreStatus::NotRestored), record.sandboxed,
                  record.size_bytes, components_json, entries_json, log_json);
  return insert.run();
}

// Removes `<snapshots>/<id>` with everything in it. The id may come from the
// page: only a single segment of the form this program creates names a
// folder, so "x/.." or "../other" can never reach past it; and remove_all
// looks at the entry itself, so a link there goes without its target.
std::error_code remove_snapshot_folder_at(const std::filesystem::path& snapshots, std::string_view snapshot_id) {
  if (!is_snapshot_id(snapshot_id)) return {};
  const std::filesystem::path folder = snapshots / std::string(snapshot_id);
  std::error_code error;
  const bool present = std::filesystem::exists(std::filesystem::symlink_status(folder, error));
  if (!present || !ensure_path_strictly_within_root(snapshots, folder)) return {};
  std::filesystem::remove_all(folder, error);
  return error;
}

// The id of every stored snapshot; none when they cannot be read.
std::optional<std::set<std::string>> stored_snapshot_ids(AppState& state) {
  auto db = state.db.lock();
  auto query = db->prepare("SELECT id FROM snapshots");
  if (!query) return std::nullopt;
  std::set<std::string> ids;
  while (true) {
    auto row = query->step();
    if (!row) return std::nullopt;
    if (!*row) return ids;
    auto id = query->column_text(0);
    if (!id) return std::nullopt;
    ids.insert(std::move(*id));
  }
}

}  // namespace

bool is_snapshot_id(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_place ? id[i] != '-' : !is_lower_hex_digit(id[i])) return false;
  }
  return true;
}

Result<SnapshotRecord> create_snapshot(AppState& state, std::string_view snapshot_id, const NewSnapshot& snapshot,
                                       SnapshotProgress progress) {
  const std::filesystem::path folder = state.paths.snapshots / std::string(snapshot_id);
  TRY_VOID(create_folder_tree(folder));
  SnapshotRecord record;
  record.id = std::string(snapshot_id);
  record.created_at = current_timestamp(*state.clock);
  record.pack_id = snapshot.pack_id;
  record.pack_name = snapshot.pack_name;
  record.pack_version = snapshot.pack_version;
  record.label = snapshot.label;
  record.components = snapshot.components;
  record.entries = snapshot.entries;
  record.log = {std::string(kCreatedLogLine)};
  record.sandboxed = snapshot.sandboxed;
  record.size_bytes = static_cast<std::int64_t>(directory_size(folder));
  // A snapshot without its row would never be restored, pruned or deleted:
  // its folder, with the wallpaper copy in it, goes with the failed insert.
  if (auto stored = insert_snapshot_row(state, record, progress); !stored) {
    remove_snapshot_folder(state, snapshot_id);
    return fail(std::move(stored).error());
  }
  return record;
}

Result<void> append_snapshot_entries(AppState& state, std::string_view snapshot_id,
                                     const std::vector<SnapshotEntry>& entries) {
  if (entries.empty()) return {};
  SnapshotRecord record = TRY(load_snapshot(state, snapshot_id));
  record.entries.insert(record.entries.end(), entries.begin(), entries.end());
  return store_snapshot_entries(state, snapshot_id, record.entries);
}

Result<void> store_snapshot_entries(AppState& state, std::string_view snapshot_id,
                                    const std::vector<SnapshotEntry>& entries) {
  const std::string entries_json = serialize_snapshot_entries(entries);
  auto db = state.db.lock();
  auto update = TRY(db->prepare("UPDATE snapshots SET entries_json = ?1 WHERE id = ?2"));
  return update.bind_all(entries_json, snapshot_id).run();
}

Result<void> mark_snapshot_complete(AppState& state, std::string_view snapshot_id) {
  auto db = state.db.lock();
  auto update = TRY(db->prepare("UPDATE snapshots SET status = ?1 WHERE id = ?2"));
  return update.bind_all(progress_text(SnapshotProgress::Complete), snapshot_id).run();
}

Result<std::vector<std::string>> snapshots_in_progress(AppState& state) {
  auto db = state.db.lock();
  auto query = TRY(db->prepare("SELECT id FROM snapshots WHERE status = ?1 ORDER BY created_at, rowid"));
  query.bind_all(progress_text(SnapshotProgress::InProgress));
  std::vector<std::string> ids;
  while (TRY(query.step())) ids.push_back(TRY(query.column_text(0)));
  return ids;
}

Result<void> prune_snapshots(AppState& state, std::uint32_t limit) {
  std::vector<std::string> doomed;
  {
    auto db = state.db.lock();
    // Equal creation times (one millisecond) keep their insertion order. The
    // snapshot of an install cut off before its end (still "inProgress") and
    // not yet restored holds the only record of what that install changed.
    auto query = TRY(db->prepare(
        "SELECT id FROM snapshots WHERE id NOT IN "
        "(SELECT snapshot_id FROM installed_packs WHERE snapshot_id IS NOT NULL) "
        "AND NOT (status = ?2 AND restore_status = 'notRestored') "
        "ORDER BY created_at DESC, rowid DESC LIMIT -1 OFFSET ?1"));
    query.bind_all(limit, progress_text(SnapshotProgress::InProgress));
    while (TRY(query.step())) {
      auto id = query.column_text(0);
      if (id) doomed.push_back(std::move(*id));
    }
  }
  for (const std::string& id : doomed) (void)delete_snapshot(state, id);
  return {};
}

Result<void> delete_snapshot(AppState& state, std::string_view snapshot_id) {
  {
    // A check that cannot be made refuses the deletion: it might be the
    // applied pack's only way back.
    auto db = state.db.lock();
    auto check = TRY(db->prepare("SELECT 1 FROM installed_packs WHERE snapshot_id = ?1"));
    check.bind_all(snapshot_id);
    if (TRY(check.step())) {
      return fail(with_error_hint(
          new_app_error(ErrorCode::Conflict, "This snapshot is the restore point for the pack you have applied."),
          "Restore or uninstall that pack first, then delete the snapshot."));
    }
  }
  if (const std::error_code error = remove_snapshot_folder_at(state.paths.snapshots, snapshot_id)) {
    return fail(app_error_from_io(error, "removing a snapshot folder"));
  }
  auto db = state.db.lock();
  auto remove = TRY(db->prepare("DELETE FROM snapshots WHERE id = ?1"));
  return remove.bind_all(snapshot_id).run();
}

void remove_snapshot_folder(AppState& state, std::string_view snapshot_id) {
  (void)remove_snapshot_folder_at(state.paths.snapshots, snapshot_id);
}

std::vector<std::string> remove_unnamed_snapshot_folders(AppState& state) {
  std::vector<std::string> removed;
  const std::optional<std::set<std::string>> named = stored_snapshot_ids(state);
  if (!named) return removed;  // without the rows, any folder might be a snapshot's
  for (const auto& entry : list_directory(state.paths.snapshots)) {
    std::error_code error;
    // Only a real folder: a link, whatever it points at, is not this program's.
    if (!std::filesystem::is_directory(entry.symlink_status(error))) continue;
    const std::string name = entry.path().filename().string();
    if (!is_snapshot_id(name) || named->contains(name)) continue;
    if (!remove_snapshot_folder_at(state.paths.snapshots, name)) removed.push_back(name);
  }
  return removed;
}

}  // namespace tamber
