/*
 * Binds pack import and export to their command names; each handler passes the AppState and the
 * host's dialogs on and returns the result unchanged.
 */
#include "app/commands/archive_commands.h"

#include "archive/pack_export.h"
#include "archive/pack_import.h"

namespace tamber {

std::vector<CommandSpec> archive_commands() {
  std::vector<CommandSpec> commands;
  // An empty optional still counts as success, so `make_command` writes it as an answer, not a
  // rejection.
  commands.push_back(
      make_command("pack_import", UsesState::Yes, [](CommandContext& context) -> Result<std::optional<ImportResult>> {
        return pack_import(context.state(), context.host().dialogs);
      }));
  commands.push_back(make_command(
      "pack_export", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<std::optional<ExportResult>> {
        return pack_export(context.state(), context.host().dialogs, pack_id);
      },
      TextArg{"packId"}));
  return commands;
}

}  // namespace tamber
