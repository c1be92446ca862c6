// The snapshot commands: list, inspect, plan, rename, delete and restore.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> snapshot_commands();

}  // namespace tamber
