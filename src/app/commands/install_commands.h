// The commands the install dialog asks before an install: the compatibility
// report and the install plan of a pack.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> install_commands();

}  // namespace tamber
