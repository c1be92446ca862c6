// The creator's commands.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> creator_commands();

}  // namespace tamber
