// Running one planned step of an install: which of Tamber's documents it
// writes, which change it asks of the platform object, and the sentence it
// answers for the step's record. Safe Simulation Mode takes effect here: with
// the plan sandboxed no step asks the platform object to change anything, and
// the steps that would change Windows work inside Tamber's folders instead.
//
// Whatever a step changed is described by undo records appended to the
// install's list, also when the step then fails: a platform change that
// failed part-way hands back the undo record of the writes it made.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "install/install_plan.h"
#include "platform/theme_platform.h"
#include "snapshots/snapshot_entry.h"

namespace tamber {

struct AppState;

/// Runs the step; answers its message, or the error that failed it. A
/// platform change hands its undo record to `before_writes` before it writes
/// anything (see BeforeThemeWrites).
Result<std::string> run_planned_step(AppState& state, const InstallPlan& plan, const PlannedOperation& step,
                                     std::vector<SnapshotEntry>& undo, const BeforeThemeWrites& before_writes = {});

/// Keeps the change's undo record in `undo` and answers the step's message:
/// the change's title, plus " It takes full effect the next time you sign in."
/// when it needs a sign-in.
std::string record_platform_change(const AppliedThemeChange& change, std::vector<SnapshotEntry>& undo);

}  // namespace tamber
