#include "install/rollback.h"

#include <fmt/format.h>

#include "core/unicode_case.h"
#include "logging/app_logger.h"
#include "snapshots/snapshot_restore.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// Ends the install with `error`, unless its history entry cannot be written.
AppError answer_after_history(AppState& state, const InstallAttempt& attempt, InstallResult result,
                              std::string_view message, AppError error) {
  auto recorded = record_install_history(state, attempt, result, message);
  if (!recorded) return recorded.error();
  return error;
}

AppError left_in_place(AppState& state, const ProgressSink& sink, InstallAttempt& attempt, std::string message,
                       std::optional<std::string> hint) {
  attempt.log.push_back(message);
  report_install_result(sink, attempt.pack_id, InstallPhase::Failed, message);
  AppError error = new_app_error(ErrorCode::Internal, message);
  if (hint) error = with_error_hint(std::move(error), std::move(*hint));
  return answer_after_history(state, attempt, InstallResult::Failed, message, std::move(error));
}

// Some step errors already speak of the whole install ("Aurora could not be
// applied because its wallpaper image is missing. No changes were kept.").
// The answer frames the step's error itself, so such an error gives only its
// reason ("its wallpaper image is missing."); any other error is kept whole.
std::string step_failure_reason(std::string_view pack_name, const AppError& failure) {
  std::string_view text = failure.message;
  const std::string opening = fmt::format("{} could not be applied because ", pack_name);
  if (!text.starts_with(opening)) return failure.message;
  text.remove_prefix(opening.size());
  constexpr std::string_view kNothingKept = " No changes were kept.";
  if (text.ends_with(kNothingKept)) text.remove_suffix(kNothingKept.size());
  return std::string(text);
}

// A step that found the disk full: the answer keeps its hint to free space,
// the one thing the user can do about it.
std::optional<std::string> space_hint(const AppError& failure) {
  return is_disk_full(failure) ? failure.hint : std::nullopt;
}

// The reason as a sentence of its own, after "could not be applied:".
std::string as_sentence(std::string reason) {
  if (!reason.empty() && reason.front() >= 'a' && reason.front() <= 'z') {
    reason.front() = static_cast<char>(reason.front() - 'a' + 'A');
  }
  return reason;
}

}  // namespace

void report_install_result(const ProgressSink& sink, std::string_view pack_id, InstallPhase phase,
                           std::string message) {
  report_install_progress(sink, pack_id, phase, std::move(message));
}

AppError rollback_install(AppState& state, const ProgressSink& sink, const std::optional<SnapshotRecord>& snapshot,
                          InstallAttempt& attempt, const AppError& failure, RollbackOnFailure rollback) {
  const std::string reason = step_failure_reason(attempt.pack_name, failure);
  if (!snapshot) {
    return left_in_place(
        state, sink, attempt,
        fmt::format("{} could not be applied: {} Automatic snapshots are switched off, so completed steps were "
                    "left in place.",
                    attempt.pack_name, as_sentence(reason)),
        space_hint(failure));
  }
  if (rollback == RollbackOnFailure::No) {
    return left_in_place(
        state, sink, attempt,
        fmt::format("{} could not be applied: {} Rollback is switched off in Settings, so completed steps were "
                    "left in place.",
                    attempt.pack_name, as_sentence(reason)),
        "Restore the snapshot from the Installed page to undo the change.");
  }

  report_install_progress(sink, attempt.pack_id, InstallPhase::RollingBack, "Undoing the changes made so far…");
  attempt.log.push_back("Rolling back.");
  // The snapshot is still in progress, so a failed re-install of the applied
  // pack keeps that pack's row (and restore point): the setup it puts back is
  // the pack's own, which stays applied.
  auto restored = restore_snapshot(state, *snapshot);
  if (!restored) return restored.error();

  for (OperationRecord& record : attempt.records) {
    if (record.status == OperationStatus::Applied) record.status = OperationStatus::Reverted;
  }
  const bool complete = restored->status == RestoreStatus::Restored;
  const std::string message =
      complete ? fmt::format("{} could not be applied because {} No changes were kept.", attempt.pack_name,
                             lowercase_first_letter(reason))
               : fmt::format(
                     "{} could not be applied because {} Tamber also could not undo every change — open the "
                     "snapshot on the Installed page to finish restoring.",
                     attempt.pack_name, lowercase_first_letter(reason));
  attempt.log.push_back(restored->message);
  report_install_result(sink, attempt.pack_id, InstallPhase::Failed, message);
  if (auto recorded = record_install_history(state, attempt, InstallResult::RolledBack, message); !recorded) {
    return recorded.error();
  }
  AppError error = with_error_detail(
      new_app_error(complete ? ErrorCode::InstallRolledBack : ErrorCode::InstallRollbackFailed, message),
      format_optional_detail(failure));
  if (auto hint = space_hint(failure)) error = with_error_hint(std::move(error), std::move(*hint));
  log_app_error(state.logger, LogScope::Rollback, error);
  return error;
}

}  // namespace tamber
