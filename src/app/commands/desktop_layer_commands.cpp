/*
 * Builds the table entries that report on the desktop layer, read its contents and show or hide
 * it. Status and visibility need both the application state and the host's windows, while the
 * contents come from the state alone.
 */
#include "app/commands/desktop_layer_commands.h"

#include "desktop_layer/desktop_layer_control.h"
#include "install/app_state_documents.h"

namespace tamber {

std::vector<CommandSpec> desktop_layer_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command("desktop_layer_status", UsesState::Yes,
                               [](CommandContext& context) -> Result<DesktopLayerStatus> {
                                 return current_desktop_layer_status(context.state(), context.host().windows);
                               }));
  specs.push_back(make_command("desktop_layer_contents", UsesState::Yes,
                               [](CommandContext& context) -> Result<DesktopLayerState> {
                                 return load_desktop_layer_state(context.state());
                               }));
  // Answers with the same type as desktop_layer_status, so a caller can update its view from this
  // reply without asking for the status again.
  specs.push_back(make_command(
      "desktop_layer_set_visible", UsesState::Yes,
      [](CommandContext& context, bool visible) -> Result<DesktopLayerStatus> {
        return set_desktop_layer_visible(context.state(), context.host().windows, visible);
      },
      BoolArg{"visible"}));
  return specs;
}

}  // namespace tamber
