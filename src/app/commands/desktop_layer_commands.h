// The desktop-layer commands: its status, the contents its page draws, and
// showing or hiding its window.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> desktop_layer_commands();

}  // namespace tamber
