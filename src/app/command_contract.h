// The command contract: all 46 commands the page may call, in the program's
// command list order, with what each takes (the application handle, the
// AppState) and its named arguments with their kinds. The command table must
// keep to it; a command joins the table when its subsystem is built.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.h"
#include "app/command_table.h"

namespace tamber {

enum class TakesHandle { Yes, No };

struct ContractEntry {
  std::string_view name;
  TakesHandle handle;
  UsesState state;
  std::span<const ArgumentInfo> arguments;
};

std::span<const ContractEntry> command_contract();

/// The entry for `name`, compared byte for byte.
const ContractEntry* find_contract_entry(std::string_view name);

/// What in `table` departs from the contract, one line each: a name the
/// contract does not have, another state need, other argument keys or kinds.
std::vector<std::string> contract_departures(const CommandTable& table);

}  // namespace tamber
