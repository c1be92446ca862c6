// The program's command table: every command the dispatcher recognises, gathered
// from the areas' lists (app/commands/*.h). An area adds its commands by
// writing `std::vector<CommandSpec> <area>_commands();` and one line in
// command_table.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/command.h"

namespace tamber {

class CommandTable {
 public:
  CommandTable() = default;
  explicit CommandTable(std::vector<CommandSpec> specs);

  /// Adds one command; a name already in the table is a programming error.
  void add(CommandSpec spec);

  /// Names compare byte for byte: no case folding, no trimming.
  const CommandSpec* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, CommandSpec, std::less<>> specs_;
};

/// Every command the program has so far.
CommandTable build_command_table();

}  // namespace tamber
