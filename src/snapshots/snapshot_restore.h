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

/// What a restore does to the applied-pack row of the snapshot's pack. A
/// rollback of a failed re-install keeps it: the setup it puts back is that
/// pack's own, which stays applied with its restore point. Clear also keeps a
/// row recorded before the snapshot of an install cut off before its end.
enum class AppliedPackRow { Clear, Keep };

/// Restores the record through the state's platform object. Fails only when the
/// final bookkeeping (the restore status, the applied-pack row) cannot be written.
Result<RestoreOutcome> restore_snapshot(AppState& state, const SnapshotRecord& record,
                                        AppliedPackRow applied_row = AppliedPackRow::Clear);
Result<RestoreOutcome> restore_snapshot(AppState& state, SnapshotPlatform& platform, const SnapshotRecord& record,
                                        AppliedPackRow applied_row = AppliedPackRow::Clear);

}  // namespace tamber
