// The end of a failed install: when a snapshot exists and the settings allow
// it, put the snapshot back (its captured entries and the undo records the
// steps gathered); then write the history entry ("failed" or "rolledBack"),
// send the last progress report and turn the step's failure into the error the
// user sees.
#pragma once

#include <optional>

#include "core/app_error.h"
#include "install/install_history.h"
#include "install/install_progress.h"
#include "snapshots/snapshot_record.h"

namespace tamber {

struct AppState;

enum class RollbackOnFailure { Yes, No };

/// `snapshot` holds every undo record gathered, as in memory (not as stored).
/// Changes `attempt`: applied records become reverted after a restore, and the
/// log gains its last lines. Always answers the install's error: code
/// "installRolledBack", "installRollbackFailed" or "internal", or the error of
/// a restore or history write that failed.
AppError rollback_install(AppState& state, const ProgressSink& sink, const std::optional<SnapshotRecord>& snapshot,
                          InstallAttempt& attempt, const AppError& failure, RollbackOnFailure rollback);

/// The last report of an install: current and total 0, no step title.
void report_install_result(const ProgressSink& sink, std::string_view pack_id, InstallPhase phase, std::string message);

}  // namespace tamber
