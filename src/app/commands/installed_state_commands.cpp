/*
 * Builds the single table entry that gathers the installed state for display.
 */
#include "app/commands/installed_state_commands.h"

#include "desktop_layer/desktop_layer_window.h"
#include "install/installed_state.h"

namespace tamber {

std::vector<CommandSpec> installed_state_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command("installed_state", UsesState::Yes,
                               [](CommandContext& context) -> Result<InstalledState> {
                                 // The window is looked up afresh on each call and its result
                                 // passed in, so the loader needs no access to the host's windows
                                 // itself.
                                 return load_installed_state(context.state(),
                                                             find_desktop_layer_window(context.host().windows));
                               }));
  return specs;
}

}  // namespace tamber
