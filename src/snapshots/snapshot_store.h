// Creating, extending, pruning and deleting snapshots: the `snapshots` rows
// and the per-snapshot folders `<snapshots>/<id>` beside them.
//
// Calling order within one install: draw the id; capture_current_setup;
// create_snapshot (SnapshotProgress::InProgress); after every step that adds
// undo entries (and before a platform change writes anything),
// store_snapshot_entries or append_snapshot_entries (each call stores the whole
// list, so a crash loses nothing already applied); mark_snapshot_complete
// once the install has ended (recorded as applied, or rolled back); then,
// when it succeeded, prune_snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "snapshots/snapshot_record.h"

namespace tamber {

struct AppState;

/// What the install passes to create_snapshot.
struct NewSnapshot {
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  std::string label;                    // "Before {pack name}"
  std::vector<std::string> components;  // component id of every planned step, in plan order
  std::vector<SnapshotEntry> entries;   // the captured setup
  bool sandboxed = true;
};

/// Whether the install that owns the snapshot is still running. The row's
/// `status` column says "inProgress" until mark_snapshot_complete writes the
/// final "complete", so a snapshot left "inProgress" names an install that
/// never finished (a crash); the final stored row is the same either way.
enum class SnapshotProgress { Complete, InProgress };

/// True for a snapshot id of the form this program creates: a lower-case
/// version-4 UUID text (one path segment, no dots, no separators).
bool is_snapshot_id(std::string_view id);

/// Creates `<snapshots>/<id>` and inserts the row (restore status
/// "notRestored", log "Snapshot created before applying the pack."). Fails with
/// the file-system error when the folder cannot be made (nothing stored) or
/// the database error when the row cannot be inserted (the folder, with what
/// the capture put in it, is removed).
Result<SnapshotRecord> create_snapshot(AppState& state, std::string_view snapshot_id, const NewSnapshot& snapshot,
                                       SnapshotProgress progress = SnapshotProgress::Complete);

/// Adds the entries after the stored ones and writes the whole list to the row
/// in one statement, so each call is durable on its own. An empty list returns
/// at once, also for an id without a row; a missing row is NotFound.
Result<void> append_snapshot_entries(AppState& state, std::string_view snapshot_id,
                                     const std::vector<SnapshotEntry>& entries);

/// Writes `entries` as the row's whole list in one statement. A missing row
/// changes nothing.
Result<void> store_snapshot_entries(AppState& state, std::string_view snapshot_id,
                                    const std::vector<SnapshotEntry>& entries);

/// Sets the row's `status` to "complete" (an install that ended, either way).
Result<void> mark_snapshot_complete(AppState& state, std::string_view snapshot_id);
/// Ids of snapshots still marked "inProgress", oldest first.
Result<std::vector<std::string>> snapshots_in_progress(AppState& state);

/// Keeps the newest `limit` snapshots that are not the applied pack's restore
/// point, and that restore point; deletes the others. The snapshot of an
/// install that never ended (still in progress) is kept until it is restored. Only a failure of its own
/// query is reported; a failed deletion is skipped.
Result<void> prune_snapshots(AppState& state, std::uint32_t limit);

/// Removes the folder of a snapshot that was never stored (its capture or
/// store failed). Only an id of the form create_snapshot uses names a folder;
/// a failure is skipped.
void remove_snapshot_folder(AppState& state, std::string_view snapshot_id);

/// At start, before any install: removes every folder under `snapshots` that
/// no row names, left by an install cut off before its snapshot was stored.
/// Only real folders named in the id form go, never a link or what it points
/// at; nothing goes when the rows cannot be read. Answers the ids removed.
std::vector<std::string> remove_unnamed_snapshot_folders(AppState& state);

/// Removes the snapshot's folder and row. Refuses the applied pack's restore
/// point (Conflict). An id that is not of the form create_snapshot uses removes
/// no folder; a folder that cannot be removed keeps the row.
Result<void> delete_snapshot(AppState& state, std::string_view snapshot_id);

}  // namespace tamber
