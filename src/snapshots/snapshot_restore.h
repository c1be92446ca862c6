// Putting a snapshot back: every undo entry is written back, the most recent
// change first, so that when two entries touch one setting the older value
// (the one from before the install) is the one that stays. A failed entry is
// logged and named in the outcome; the walk goes on.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "json/codec.h"
#include "snapshots/snapshot_platform.h"
#include "snapshots/snapshot_record.h"

namespace tamber {

struct AppState;

struct RestoreOutcome {
  std::string snapshot_id;
  RestoreStatus status = RestoreStatus::Restored;  // never NotRestored
  std::vector<std::string> restored;               // labels, in stored order
  std::vector<std::string> failed;                 // "{label}: {message}", in stored order
  std::string message;
  friend bool operator==(const RestoreOutcome&, const RestoreOutcome&) = default;
};

/// Keys snapshotId, status, restored, failed, message.
template <>
struct JsonCodec<RestoreOutcome> {
  static void write(JsonWriter& writer, const RestoreOutcome& outcome);
};

/// Restores the record through the state's platform object. Fails only when the
/// final bookkeeping (the restore status, the applied-pack row) cannot be
/// written. The row of the snapshot's pack is cleared, except a row recorded
/// before the snapshot of an install that has not ended (a rollback, or an
/// install cut off by a crash): that install's pack was applied already, and
/// the setup the restore puts back is its own. An applied row that stays and
/// whose restore point is newer than the snapshot is marked as gone back past,
/// so a re-install of its pack takes its own snapshot as restore point.
Result<RestoreOutcome> restore_snapshot(AppState& state, const SnapshotRecord& record);
Result<RestoreOutcome> restore_snapshot(AppState& state, SnapshotPlatform& platform, const SnapshotRecord& record);

}  // namespace tamber
