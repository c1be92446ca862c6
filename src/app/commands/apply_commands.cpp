#include "app/commands/apply_commands.h"

#include "desktop_layer/desktop_layer_window.h"
#include "install/apply_pack.h"
#include "install/uninstall_pack.h"

namespace tamber {
ProgressSink event_progress_sink(EventSink& events) {
  return [&events](InstallProgress progress) { events.emit(kInstallProgressEvent, write_json_text(progress)); };
}

std::vector<CommandSpec> apply_commands() {
  std::vector<CommandSpec> commands;
  commands.push_back(make_command(
      "install_apply", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<InstallOutcome> {
        return apply_pack(context.state(), event_progress_sink(context.host().events), pack_id);
      },
      TextArg{"packId"}));
  commands.push_back(make_command(
      "install_uninstall", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<RestoreOutcome> {
        auto outcome = uninstall_pack(context.state(), pack_id);
        // The layer shows the restored widgets the next time it opens; a window that will not close is no failure.
        if (outcome) close_desktop_layer_window(context.host().windows);
        return outcome;
      },
      TextArg{"packId"}));
  return commands;
}

}  // namespace tamber
