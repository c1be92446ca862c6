// `installed_state`: what the Installed page shows (the applied pack, its
// restore point, the desktop layer, the staged library, the history and the
// install mode).
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> installed_state_commands();

}  // namespace tamber
