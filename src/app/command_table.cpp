/*
 * Gathers the areas' command lists into one map keyed by name. `build_command_table` goes through
 * the lists and `add` moves each spec in, so two areas claiming one name stop the program while
 * the table is being built, before any lookup could reach the wrong handler.
 */
#include "app/command_table.h"

#include <cstdio>
#include <cstdlib>

#include "app/commands/archive_commands.h"
#include "app/commands/apply_commands.h"
#include "app/commands/catalogue_commands.h"
#include "app/commands/creator_commands.h"
#include "app/commands/desktop_layer_commands.h"
#include "app/commands/install_commands.h"
#include "app/commands/installed_state_commands.h"
#include "app/commands/snapshot_commands.h"
#include "app/commands/store_commands.h"
#include "app/commands/validation_commands.h"

namespace tamber {

CommandTable::CommandTable(std::vector<CommandSpec> specs) {
  for (auto& spec : specs) add(std::move(spec));
}

void CommandTable::add(CommandSpec spec) {
  // Copied first because the emplace below moves the whole spec, its name included, in the same
  // call.
  std::string name = spec.name;
  if (specs_.contains(name)) {
    // Two areas claiming one name is a build mistake, never a run-time condition.
    std::fprintf(stderr, "command table: %s is registered twice\n", name.c_str());
    std::abort();
  }
  specs_.emplace(std::move(name), std::move(spec));
}

// The pointer refers to a map node, which later `add` calls do not move; it lasts as long as the
// table keeps the entry.
const CommandSpec* CommandTable::find(std::string_view name) const {
  const auto found = specs_.find(name);
  return found == specs_.end() ? nullptr : &found->second;
}

// Names come out in ascending byte order, whatever order the areas were added in.
std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  names.reserve(specs_.size());
  for (const auto& [name, spec] : specs_) names.push_back(name);
  return names;
}

CommandTable build_command_table() {
  CommandTable table;
  const auto add_all = [&table](std::vector<CommandSpec> specs) {
    for (auto& spec : specs) table.add(std::move(spec));
  };
  // One line per area.
  add_all(store_commands());
  add_all(creator_commands());
  add_all(validation_commands());
  add_all(catalogue_commands());
  add_all(archive_commands());
  add_all(apply_commands());
  add_all(install_commands());
  add_all(snapshot_commands());
  add_all(desktop_layer_commands());
  add_all(installed_state_commands());
  return table;
}

}  // namespace tamber
