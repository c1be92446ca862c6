#include "app/commands/creator_commands.h"

#include "creator/asset_categories.h"

namespace tamber {

std::vector<CommandSpec> creator_commands() {
  std::vector<CommandSpec> commands;
  commands.push_back(make_command("creator_asset_categories", UsesState::No,
                                  [](CommandContext&) -> Result<std::vector<AssetCategory>> {
                                    return creator_asset_categories();
                                  }));
  return commands;
}

}  // namespace tamber
