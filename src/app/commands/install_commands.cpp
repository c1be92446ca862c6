/*
 * Builds the two table entries that answer questions about installing a pack: its compatibility
 * report and its install plan. Both take the pack id and forward it with the state, so neither
 * depends on the other having been called first.
 */
#include "app/commands/install_commands.h"

#include "install/pack_install_queries.h"

namespace tamber {

std::vector<CommandSpec> install_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command(
      "install_compatibility", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<CompatibilityReport> {
        return check_pack_compatibility(context.state(), pack_id);
      },
      TextArg{"packId"}));
  specs.push_back(make_command(
      "install_plan", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<InstallPlan> {
        return plan_pack_install(context.state(), pack_id);
      },
      TextArg{"packId"}));
  return specs;
}

}  // namespace tamber
