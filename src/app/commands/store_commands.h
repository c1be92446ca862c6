// The commands of the local store: bootstrap, settings, logs, storage, cache
// and the application's folders.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> store_commands();

}  // namespace tamber
