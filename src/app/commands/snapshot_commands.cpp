/*
 * Builds the table entries for listing, inspecting, renaming, deleting and restoring snapshots.
 * Most lambdas forward straight to a snapshot function. The two restore commands differ just in
 * how they find their record, by id or as the latest unrestored one, and then share one helper, so
 * both follow the same steps from there on.
 */
#include "app/commands/snapshot_commands.h"

#include "desktop_layer/desktop_layer_window.h"
#include "snapshots/snapshot_queries.h"
#include "snapshots/snapshot_restore.h"
#include "snapshots/snapshot_store.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// A restore changes the desktop-layer document, so an open layer window would
// show the old widgets: close it, whatever the outcome. Its failure is ignored.
Result<RestoreOutcome> restore_and_close_layer(CommandContext& context, Result<SnapshotRecord> record) {
  // The record comes in as a Result, so both callers can pass their lookup straight through. A
  // failed lookup ends here with its own error, before restore_snapshot is called and before the
  // dereference below, which needs a value.
  if (!record) return fail(std::move(record).error());
  Result<RestoreOutcome> outcome = restore_snapshot(context.state(), *record);
  if (outcome) close_desktop_layer_window(context.host().windows);
  return outcome;
}

}  // namespace

std::vector<CommandSpec> snapshot_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command("snapshots_list", UsesState::Yes,
                               [](CommandContext& context) -> Result<std::vector<SnapshotSummary>> {
                                 return list_snapshots(context.state());
                               }));
  specs.push_back(make_command(
      "snapshot_get", UsesState::Yes,
      [](CommandContext& context, std::string snapshot_id) -> Result<SnapshotSummary> {
        return get_snapshot_summary(context.state(), snapshot_id);
      },
      TextArg{"snapshotId"}));
  // Shares its id argument with snapshot_restore but returns a SnapshotPlan and goes nowhere near
  // the restore helper.
  specs.push_back(make_command(
      "snapshot_plan", UsesState::Yes,
      [](CommandContext& context, std::string snapshot_id) -> Result<SnapshotPlan> {
        return plan_snapshot_restore(context.state(), snapshot_id);
      },
      TextArg{"snapshotId"}));
  // Both arguments are text, so their order alone tells the id from the label; keep lambda
  // parameters and descriptors in step.
  specs.push_back(make_command(
      "snapshot_rename", UsesState::Yes,
      [](CommandContext& context, std::string snapshot_id, std::string label) -> Result<SnapshotSummary> {
        return rename_snapshot(context.state(), snapshot_id, label);
      },
      TextArg{"snapshotId"}, TextArg{"label"}));
  specs.push_back(make_command(
      "snapshot_delete", UsesState::Yes,
      [](CommandContext& context, std::string snapshot_id) -> Result<void> {
        return delete_snapshot(context.state(), snapshot_id);
      },
      TextArg{"snapshotId"}));
  // The load runs while the helper's arguments are evaluated, so an id that cannot be loaded
  // reaches the helper as a failed record.
  specs.push_back(make_command(
      "snapshot_restore", UsesState::Yes,
      [](CommandContext& context, std::string snapshot_id) -> Result<RestoreOutcome> {
        return restore_and_close_layer(context, load_snapshot(context.state(), snapshot_id));
      },
      TextArg{"snapshotId"}));
  // Takes no argument: the choice of snapshot is made by the lookup at the time of the call, so
  // two calls in a row may act on different snapshots.
  specs.push_back(make_command("snapshot_restore_latest", UsesState::Yes,
                               [](CommandContext& context) -> Result<RestoreOutcome> {
                                 return restore_and_close_layer(context,
                                                                load_latest_unrestored_snapshot(context.state()));
                               }));
  return specs;
}

}  // namespace tamber
