// The snapshot questions the page asks: the list, one summary, what a restore
// would do, a new label, and the newest snapshot not yet restored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/codec.h"
#include "snapshots/snapshot_record.h"

namespace tamber {

struct AppState;

/// What restoring a snapshot would do.
struct SnapshotPlan {
  std::string snapshot_id;
  std::string pack_name;
  std::vector<std::string> steps;
  SnapshotStatus status = SnapshotStatus::Complete;
  std::vector<std::string> unavailable;
  friend bool operator==(const SnapshotPlan&, const SnapshotPlan&) = default;
};

/// Keys snapshotId, packName, steps, status, unavailable.
template <>
struct JsonCodec<SnapshotPlan> {
  static void write(JsonWriter& writer, const SnapshotPlan& plan);
};

/// Every snapshot, newest first.
Result<std::vector<SnapshotSummary>> list_snapshots(AppState& state);
Result<SnapshotSummary> get_snapshot_summary(AppState& state, std::string_view snapshot_id);
Result<SnapshotPlan> plan_snapshot_restore(AppState& state, std::string_view snapshot_id);
/// Checks the label (at most 80 characters, not empty, no control character),
/// stores it trimmed and answers the summary read back.
Result<SnapshotSummary> rename_snapshot(AppState& state, std::string_view snapshot_id, std::string_view label);
/// The newest snapshot whose restore status is "notRestored"; NotFound "There
/// is no previous setup to restore." when there is none.
Result<SnapshotRecord> load_latest_unrestored_snapshot(AppState& state);

}  // namespace tamber
