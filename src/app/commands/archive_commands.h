// The archive commands: pack_import and pack_export.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> archive_commands();

}  // namespace tamber
