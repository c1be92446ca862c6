/*
 * Carries one pack from its stored record to applied changes in a fixed order: validate, check
 * compatibility, plan, save a snapshot, run the steps, then either record the result or roll back.
 * The phases share an InstallAttempt, which gathers the log, the step records and the flags that
 * the closing calls need. They also share the snapshot, whose entries grow with each step's undo
 * records both in memory and in the stored row, so that rollback and recovery after a crash start
 * from the same list. The refusals for missing files, an invalid manifest or an incompatible pack
 * come before the snapshot, so no step has run when they are returned.
 */
#include "install/apply_pack.h"

#include <fmt/format.h>

#include <chrono>

#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "core/unicode_case.h"
#include "install/capture_scope.h"
#include "install/compatibility_report.h"
#include "install/install_history.h"
#include "install/install_plan.h"
#include "install/installed_pack.h"
#include "install/planned_step.h"
#include "install/rollback.h"
#include "logging/app_logger.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "snapshots/snapshot_capture.h"
#include "snapshots/snapshot_record.h"
#include "snapshots/snapshot_store.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace tamber {
namespace {

using Monotonic = std::chrono::steady_clock;

// The steady clock never runs backwards, so with an earlier start the difference is not negative
// and the cast to unsigned cannot wrap. Fractions are cut off: 1999.9 ms gives 1999.
std::uint64_t milliseconds_since(Monotonic::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Monotonic::now() - start).count());
}

// Zero takes the plural too: 0 gives "0 changes", 1 gives "1 change".
std::string_view plural_s(std::size_t count) { return count == 1 ? "" : "s"; }

// Logs the error and hands it back unchanged, so that a refusal can be logged and returned in one
// expression.
AppError refused(AppState& state, AppError error) {
  log_app_error(state.logger, LogScope::Install, error);
  return error;
}

// Validated afresh against the folder as it is now; the report is stored
// before anything is decided from it.
Result<ValidationReport> validate_for_install(AppState& state, const PackRecord& pack) {
  // install_dir is dereferenced without a check here; apply_pack has already returned NotFound for
  // a pack that has none.
  const PackInventory inventory = inventory_pack_folder(*pack.install_dir);
  ValidationReport report = validate_manifest(pack.manifest, inventory, *state.clock);
  // A report that cannot be stored ends the install with the store's error, even when the report
  // itself is valid.
  TRY_VOID(store_validation_report(state, pack.id, ValidationSubject::PreInstall, report));
  return report;
}

// Quotes only the first validation error, reshaped to stand in the middle of a sentence: "The name
// is empty." becomes "... because the name is empty. No changes were made." The trailing full stop
// is dropped because the template adds its own.
AppError invalid_pack_error(const std::string& pack_name, const ValidationReport& report) {
  std::string reason = "the manifest is not valid";
  if (!report.errors.empty()) {
    reason = lowercase_first_letter(report.errors.front().message);
    if (reason.ends_with('.')) reason.pop_back();
  }
  return with_error_hint(
      new_app_error(ErrorCode::ManifestInvalid,
                    fmt::format("{} could not be applied because {}. No changes were made.", pack_name, reason)),
      "Open the pack's validation report for the full list.");
}

// The snapshot of what the plan will change, stored before the first step
// and marked in progress until the install ends. None when automatic
// snapshots are off.
Result<std::optional<SnapshotRecord>> save_current_setup(AppState& state, const AppSettings& settings,
                                                         const PackManifest& manifest, const InstallPlan& plan,
                                                         std::vector<std::string>& log) {
  // The empty optional is a success, unlike an error result: the install goes on, and the later
  // snapshot helpers return early when they find no snapshot.
  if (!settings.automatic_snapshots) {
    log.push_back("Automatic snapshots are switched off; this install cannot be rolled back.");
    return std::optional<SnapshotRecord>();
  }
  // The id is drawn before the capture because the capture takes it as well, and the record must
  // then be created under the same id.
  const std::string id = state.ids->new_id();
  std::vector<SnapshotEntry> captured = TRY(capture_current_setup(state, capture_scope_of(plan), id));
  std::vector<std::string> components;
  // One id per planned step, in plan order, so a component with two steps is listed twice.
  for (const PlannedOperation& step : plan.operations) components.push_back(step.component_id);
  // Both the capture and this store run before the first step, so an error from either leaves the
  // install before the plan has changed anything.
  SnapshotRecord snapshot = TRY(
      create_snapshot(state, id,
                      NewSnapshot{manifest.id, manifest.name, manifest.version, fmt::format("Before {}", manifest.name),
                                  std::move(components), std::move(captured), plan.sandboxed},
                      SnapshotProgress::InProgress));
  log.push_back("Snapshot created.");
  return std::optional<SnapshotRecord>(std::move(snapshot));
}

// A platform change's undo record is stored before the change writes
// anything: a crash in the middle of its writes must not lose the values it
// replaced. The stored list is the snapshot's entries plus that record until
// the step ends and keep_undo_records stores what the step really answered.
BeforeThemeWrites store_before_writes(AppState& state, const std::optional<SnapshotRecord>& snapshot,
                                      bool& stored_ahead) {
  // Without a snapshot there is no row to write to, so the step gets an empty callback.
  if (!snapshot) return {};
  // The callback holds references to the caller's snapshot and flag, so it must not outlive the
  // step it was made for; run_steps builds a new one for each step.
  return [&state, &snapshot, &stored_ahead](const ThemeRestore& restore) -> Result<void> {
    // The provisional entry goes into a copy. Added to the snapshot itself, it would stay there
    // beside the undo records that keep_undo_records appends afterwards.
    std::vector<SnapshotEntry> entries = snapshot->entries;
    entries.push_back(PlatformThemeEntry{restore});
    // Set before the store is tried, so that even after a failed store keep_undo_records writes
    // the row again.
    stored_ahead = true;
    return store_snapshot_entries(state, snapshot->id, entries);
  };
}

// The undo records of one step go into the snapshot in memory first (what a
// rollback restores from), then into its stored row, before the next step.
Result<void> keep_undo_records(AppState& state, std::optional<SnapshotRecord>& snapshot,
                               std::vector<SnapshotEntry> undo, bool stored_ahead) {
  // An empty undo list is not enough to skip the store: if the callback ran, the row may hold a
  // provisional entry that the step did not confirm. With 3 entries in memory and 4 stored,
  // storing again brings the row back to 3.
  if (!snapshot || (undo.empty() && !stored_ahead)) return {};
  // Memory is updated before the row, so if the store fails the rollback still knows how to undo
  // this step.
  snapshot->entries.insert(snapshot->entries.end(), undo.begin(), undo.end());
  return store_snapshot_entries(state, snapshot->id, snapshot->entries);
}

// The install has ended: its changes are recorded as the applied pack, or
// its rollback has run (or was not allowed to). Until then the snapshot stays
// "in progress", so one cut off by a crash on the way, while the changes are
// on the system and no record but the snapshot knows them, is never pruned.
void finish_snapshot(AppState& state, const std::optional<SnapshotRecord>& snapshot) {
  if (!snapshot) return;
  // A failure here is only logged, because the outcome of the install is already settled and must
  // not be changed by it.
  if (auto finished = mark_snapshot_complete(state, snapshot->id); !finished) {
    log_app_error(state.logger, LogScope::Snapshot, finished.error());
  }
}

// Runs the steps in plan order; the first failure stops them and is answered.
std::optional<AppError> run_steps(AppState& state, const ProgressSink& sink, const InstallPlan& plan,
                                  std::optional<SnapshotRecord>& snapshot, InstallAttempt& attempt,
                                  const AfterInstallStep& after_step) {
  const std::size_t total = plan.operations.size();
  for (std::size_t index = 0; index < total; ++index) {
    const PlannedOperation& step = plan.operations[index];
    // Filled by position: the status starts as Applied and the start time is taken before the step
    // runs. The two empty values at the end are the finish time and the message, set once the step
    // has answered.
    OperationRecord record{step.id,
                           step.component_id,
                           step.title,
                           step.action,
                           OperationStatus::Applied,
                           current_timestamp(*state.clock),
                           {},
                           {}};
    // The sink may be empty. Progress is sent before the step runs and counts from 1, so index 0
    // of 3 reads "Applying 1 of 3".
    if (sink) {
      sink(InstallProgress{plan.pack_id, InstallPhase::Applying, index + 1, total,
                           fmt::format("Applying {} of {}: {}", index + 1, total, step.title), step.title});
    }
    // Both are fresh for each step and filled through references: undo by the step, stored_ahead
    // by the callback if the step calls it. Carrying them over would store an earlier step's undo
    // records again.
    std::vector<SnapshotEntry> undo;
    bool stored_ahead = false;
    auto message = run_planned_step(state, plan, step, undo, store_before_writes(state, snapshot, stored_ahead));
    record.finished_at = current_timestamp(*state.clock);
    if (message) {
      attempt.log.push_back(fmt::format("{}: {}", step.title, *message));
      // RecordOnly steps get their own status so that summary_sentence can count them apart from
      // applied changes. The message is moved only after the log line has been formatted from it.
      record.status = step.action == InstallAction::RecordOnly ? OperationStatus::Recorded : OperationStatus::Applied;
      record.message = std::move(*message);
    } else {
      log_app_error(state.logger, LogScope::Install, message.error());
      attempt.log.push_back(fmt::format("{}: failed — {}", step.title, message.error().message));
      record.status = OperationStatus::Failed;
      record.message = message.error().message;
    }
    // Failed steps are recorded too, so the attempt passed to rollback_install lists every step
    // that was started.
    attempt.records.push_back(std::move(record));
    // Undo records are kept before the failure check, because a step that fails can still have
    // handed over records for what it had already changed, and the rollback restores from the
    // snapshot.
    auto kept = keep_undo_records(state, snapshot, std::move(undo), stored_ahead);
    // When both the step and the store fail, the step's error is the one answered.
    if (!message) return message.error();
    if (!kept) {
      // Without its stored undo records the install would not survive a crash: stop here.
      log_app_error(state.logger, LogScope::Install, kept.error());
      return kept.error();
    }
    // Reached only when the step succeeded and its undo records were kept; a failing step returns
    // above.
    if (after_step) after_step(index + 1);
  }
  return std::nullopt;
}

// Called only after all steps have succeeded, so failed records need no wording. With 3 applied
// and 1 recorded, the result is "X was applied. 3 changes made, 1 preview-only component
// recorded."
std::string summary_sentence(const std::string& pack_name, bool sandboxed,
                             const std::vector<OperationRecord>& records) {
  std::size_t applied = 0;
  std::size_t recorded = 0;
  for (const OperationRecord& record : records) {
    if (record.status == OperationStatus::Applied) ++applied;
    if (record.status == OperationStatus::Recorded) ++recorded;
  }
  // Tested first, so that a simulated run is never described as one that made changes.
  if (sandboxed) {
    return fmt::format(
        "{} was applied in Safe Simulation Mode. {} change{} simulated, nothing outside Tamber was "
        "modified.",
        pack_name, applied, plural_s(applied));
  }
  if (recorded == 0) return fmt::format("{} was applied successfully.", pack_name);
  return fmt::format("{} was applied. {} change{} made, {} preview-only component{} recorded.", pack_name, applied,
                     plural_s(applied), recorded, plural_s(recorded));
}

}  // namespace

void JsonCodec<InstallOutcome>::write(JsonWriter& writer, const InstallOutcome& outcome) {
  writer.begin_object();
  writer.member("packId", outcome.pack_id);
  writer.member("packName", outcome.pack_name);
  writer.member("phase", json_word(outcome.phase));
  writer.member("success", outcome.success);
  writer.member("sandboxed", outcome.sandboxed);
  writer.member("snapshotId", outcome.snapshot_id);
  // This call writes its own key together with the list, whereas the log below needs its key
  // written first.
  serialize_operation_records_field(writer, outcome.operations);
  writer.member("durationMs", outcome.duration_ms);
  writer.member("message", outcome.message);
  writer.key("log");
  JsonCodec<std::vector<std::string>>::write(writer, outcome.log);
  writer.end_object();
}

Result<InstallOutcome> apply_pack(AppState& state, const ProgressSink& sink, std::string_view pack_id,
                                  const AfterInstallStep& after_step) {
  const Monotonic::time_point start = Monotonic::now();
  InstallAttempt attempt;
  attempt.pack_id = std::string(pack_id);
  attempt.started_at = current_timestamp(*state.clock);
  // Read once, so the sandbox, snapshot, rollback and pruning choices below all follow the same
  // settings even if they are changed during the install.
  const AppSettings settings = load_settings_or_default(state);

  report_install_progress(sink, pack_id, InstallPhase::Validating, "Checking the pack…");
  const PackRecord pack = TRY(load_pack_by_id(state.db, pack_id));
  attempt.pack_name = pack.manifest.name;
  attempt.pack_version = pack.manifest.version;
  if (!pack.install_dir) {
    return fail(with_error_hint(
        new_app_error(ErrorCode::NotFound,
                      fmt::format("{} could not be applied because its files are missing.", attempt.pack_name)),
        "Import the pack again to restore its contents."));
  }
  const ValidationReport report = TRY(validate_for_install(state, pack));
  if (!report.valid) return fail(refused(state, invalid_pack_error(attempt.pack_name, report)));
  attempt.log.push_back("Pack validated.");

  report_install_progress(sink, pack_id, InstallPhase::CheckingCompatibility, "Checking compatibility…");
  // The verdict is the report just stored, not the state the pack was loaded with.
  const CompatibilityReport compatibility =
      build_compatibility_report(state, pack.manifest, derive_validation_state(report));
  if (!compatibility.compatible) {
    return fail(refused(state, new_app_error(ErrorCode::Unsupported,
                                             fmt::format("{} could not be applied. {} No changes were made.",
                                                         attempt.pack_name, incompatibility_reason(compatibility)))));
  }
  attempt.log.push_back(compatibility.summary);

  attempt.sandboxed = !system_changes_enabled(settings);
  // The plan is built once and never altered: the capture scope, the step total and the steps
  // themselves all come from it, so the snapshot covers what is really going to run.
  const InstallPlan plan = build_install_plan(pack.manifest, *pack.install_dir,
                                              attempt.sandboxed ? Sandboxed::Yes : Sandboxed::No, *state.ids);
  attempt.log.push_back(fmt::format("Planned {} operation(s).", plan.operations.size()));

  report_install_progress(sink, pack_id, InstallPhase::PreparingSnapshot, "Saving your current setup…");
  std::optional<SnapshotRecord> snapshot = TRY(save_current_setup(state, settings, pack.manifest, plan, attempt.log));
  // Keeps the id in the attempt, from where it reaches the installed-pack record and the outcome;
  // it stays empty without a snapshot.
  if (snapshot) attempt.snapshot_id = snapshot->id;

  const std::optional<AppError> failure = run_steps(state, sink, plan, snapshot, attempt, after_step);
  // Taken before the rollback or the recording, so neither counts towards the duration.
  attempt.duration_ms = milliseconds_since(start);
  if (failure) {
    // Called whether or not rollback is switched on, as the setting is passed along; its answer,
    // not the step's raw error, is what the caller receives.
    AppError answer = rollback_install(state, sink, snapshot, attempt, *failure,
                                       settings.rollback_on_failure ? RollbackOnFailure::Yes : RollbackOnFailure::No);
    finish_snapshot(state, snapshot);
    return fail(std::move(answer));
  }

  const std::string summary = summary_sentence(attempt.pack_name, attempt.sandboxed, attempt.records);
  // If this fails, the function returns with the snapshot still in progress, so the undo records
  // of the changes just made are not pruned.
  TRY_VOID(record_installed_pack(state, pack_id, attempt.pack_version, attempt.snapshot_id, attempt.records,
                                 attempt.sandboxed));
  finish_snapshot(state, snapshot);
  TRY_VOID(record_install_history(state, attempt, InstallResult::Completed, summary));
  // Reported only after both the applied pack and the history entry are stored, so a listener does
  // not hear "Completed" for an install that then returns an error.
  report_install_result(sink, pack_id, InstallPhase::Completed, summary);
  log_info(state.logger, LogScope::Install, summary);
  (void)prune_snapshots(state, settings.snapshot_limit);

  // The records and the log are moved out, which is possible only because nothing reads the
  // attempt after this point.
  return InstallOutcome{attempt.pack_id,   attempt.pack_name,     InstallPhase::Completed,    true,
                        attempt.sandboxed, attempt.snapshot_id,   std::move(attempt.records), attempt.duration_ms,
                        summary,           std::move(attempt.log)};
}

}  // namespace tamber
