// The two questions the install dialog asks about a stored pack before it
// installs it: is it compatible with this PC, and what would the install do.
// Both load the pack from the catalogue and change nothing.
#pragma once

#include <string_view>

#include "core/result.h"
#include "install/compatibility_report.h"
#include "install/install_plan.h"

namespace tamber {

struct AppState;

/// The report of the stored pack. Fails only as loading the pack does
/// (NotFound "That pack is not in your catalogue.", or the database error).
Result<CompatibilityReport> check_pack_compatibility(AppState& state, std::string_view pack_id);

/// The plan of the stored pack in the mode the settings give. Fails as loading
/// the pack does, or with NotFound "This pack's files are not on disk." when
/// the pack has no install folder. Neither validates nor checks compatibility.
Result<InstallPlan> plan_pack_install(AppState& state, std::string_view pack_id);

/// Safe Simulation Mode unless the stored settings allow system changes.
Sandboxed sandboxed_by_settings(AppState& state);

}  // namespace tamber
