#include "app/command_table.h"

#include <cstdio>
#include <cstdlib>

namespace tamber {

CommandTable::CommandTable(std::vector<CommandSpec> specs) {
  for (auto& spec : specs) {
    std::string name = spec.name;
    if (!specs_.emplace(std::move(name), std::move(spec)).second) {
      // Two areas claiming one name is a build mistake, never a run-time condition.
      std::fprintf(stderr, "command table: %s is registered twice\n", specs_.find(spec.name)->first.c_str());
      std::abort();
    }
  }
}

const CommandSpec* CommandTable::find(std::string_view name) const {
  const auto found = specs_.find(name);
  return found == specs_.end() ? nullptr : &found->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  names.reserve(specs_.size());
  for (const auto& [name, spec] : specs_) names.push_back(name);
  return names;
}

CommandTable build_command_table() {
  std::vector<CommandSpec> specs;
  // One line per area: append(specs, <area>_commands());
  return CommandTable(std::move(specs));
}

}  // namespace tamber
