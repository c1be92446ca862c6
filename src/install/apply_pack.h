// The install: `apply_pack` checks a catalogue pack, checks compatibility,
// plans the steps, saves what they will change, runs them one by one while
// reporting progress, and then records the applied pack and the history entry
// or hands the failure to rollback. It is the one place that orders these
// phases; each phase is one call into the module that owns its work.
//
// An install survives being cut off at any point: the snapshot is stored
// before the first change, marked in progress, and every step that changes
// something stores its undo records before the next step starts, so restoring
// the latest snapshot after a crash puts back everything the install did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "install/install_progress.h"
#include "install/operation_record.h"
#include "json/codec.h"

namespace tamber {

struct AppState;

/// The answer of a successful install.
struct InstallOutcome {
  std::string pack_id;
  std::string pack_name;
  InstallPhase phase = InstallPhase::Completed;
  bool success = true;
  bool sandboxed = true;
  std::optional<std::string> snapshot_id;  // none when automatic snapshots are off
  std::vector<OperationRecord> operations;
  std::uint64_t duration_ms = 0;  // from the start to the end of the last step
  std::string message;            // the summary sentence
  std::vector<std::string> log;
  friend bool operator==(const InstallOutcome&, const InstallOutcome&) = default;
};

/// Keys packId, packName, phase, success, sandboxed, snapshotId, operations,
/// durationMs, message, log.
template <>
struct JsonCodec<InstallOutcome> {
  static void write(JsonWriter& writer, const InstallOutcome& outcome);
};

/// Called with the step's number (from 1) once the step has run and its
/// records are stored; a test facility for cutting an install off mid-way.
using AfterInstallStep = std::function<void(std::size_t step)>;

/// Installs the catalogue pack. Failures are AppError values: NotFound,
/// ManifestInvalid or Unsupported before any change; after a failed step the
/// rollback's error (InstallRolledBack, InstallRollbackFailed or Internal).
Result<InstallOutcome> apply_pack(AppState& state, const ProgressSink& sink, std::string_view pack_id,
                                  const AfterInstallStep& after_step = {});

}  // namespace tamber
