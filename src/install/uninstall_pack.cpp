/*
 * Undoes an applied pack by looking up the snapshot id stored in its installed_packs row, loading
 * that snapshot and restoring it. The lookup folds its failures into "no id", whereas errors from
 * loading or restoring reach the caller as they are.
 */
#include "install/uninstall_pack.h"

#include <optional>
#include <string>

#include "snapshots/snapshot_record.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// Any failure reads as no restore point: the user is told the pack cannot be undone.
std::optional<std::string> restore_point_of(AppState& state, std::string_view pack_id) {
  // `db` goes out of scope when this function returns, so it is not held while the snapshot is
  // loaded and restored.
  auto db = state.db.lock();
  auto select = db->prepare("SELECT snapshot_id FROM installed_packs WHERE pack_id = ?1");
  if (!select) return std::nullopt;
  select->bind_all(pack_id);
  auto found = select->step();
  // The first test catches a failed query, the second a pack without a row.
  if (!found || !*found) return std::nullopt;
  auto snapshot_id = select->column_optional_text(0);
  if (!snapshot_id) return std::nullopt;
  return std::move(*snapshot_id);
}

}  // namespace

Result<RestoreOutcome> uninstall_pack(AppState& state, std::string_view pack_id) {
  const std::optional<std::string> snapshot_id = restore_point_of(state, pack_id);
  if (!snapshot_id) {
    return fail(with_error_hint(
        new_app_error(ErrorCode::NotFound, "This pack has no snapshot, so Tamber cannot safely undo it."),
        "You can restore an earlier snapshot from the Installed page."));
  }
  // Loading comes first, so a snapshot that cannot be read ends the call before any restoring
  // starts.
  const SnapshotRecord snapshot = TRY(load_snapshot(state, *snapshot_id));
  return restore_snapshot(state, snapshot);
}

}  // namespace tamber
