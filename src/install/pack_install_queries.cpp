/*
 * Answers questions about a stored pack by loading its record and handing the manifest to the
 * report or plan builder, with the install mode taken from the settings at the time of the call.
 */
#include "install/pack_install_queries.h"

#include "catalogue/pack_record.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace tamber {

Sandboxed sandboxed_by_settings(AppState& state) {
  return system_changes_enabled(load_settings_or_default(state)) ? Sandboxed::No : Sandboxed::Yes;
}

Result<CompatibilityReport> check_pack_compatibility(AppState& state, std::string_view pack_id) {
  const PackRecord record = TRY(load_pack_by_id(state.db, pack_id));
  return build_compatibility_report(state, record.manifest, record.validation_state);
}

Result<InstallPlan> plan_pack_install(AppState& state, std::string_view pack_id) {
  const PackRecord record = TRY(load_pack_by_id(state.db, pack_id));
  // Must come before the plan is built, which reads the folder through this optional and has no
  // error of its own to return. A recorded folder with files missing still gets a plan.
  if (!record.install_dir) {
    return std::unexpected(with_error_hint(new_app_error(ErrorCode::NotFound, "This pack's files are not on disk."),
                                           "Import the pack again to restore its contents."));
  }
  return build_install_plan(record.manifest, *record.install_dir, sandboxed_by_settings(state), *state.ids);
}

}  // namespace tamber
