#include "app/commands/validation_commands.h"

#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// The lock is taken apart for loading and for storing, and held during neither
// the folder walk nor the validation.
Result<ValidationReport> run_pack_validation(AppState& state, const std::string& pack_id) {
  const PackRecord pack = TRY(load_pack_by_id(state.db, pack_id));
  if (!pack.install_dir || pack.install_dir->empty()) {
    return fail(new_app_error(ErrorCode::NotFound, "This pack's files are not on disk."));
  }
  // A recorded folder that has vanished gives an empty inventory, against
  // which no file reference is reported missing.
  const PackInventory inventory = inventory_pack_folder(*pack.install_dir);
  ValidationReport report = validate_manifest(pack.manifest, inventory, *state.clock);
  TRY_VOID(store_validation_report(state, pack_id, ValidationSubject::Manual, report));
  return report;
}

}  // namespace

std::vector<CommandSpec> validation_commands() {
  std::vector<CommandSpec> commands;
  commands.push_back(make_command(
      "validation_get", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<std::optional<ValidationReport>> {
        return load_latest_validation_report(context.state(), pack_id);
      },
      TextArg{"packId"}));
  commands.push_back(make_command(
      "validation_run", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<ValidationReport> {
        return run_pack_validation(context.state(), pack_id);
      },
      TextArg{"packId"}));
  return commands;
}

}  // namespace tamber
