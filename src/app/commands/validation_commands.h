// The validation commands: `validation_get` answers a pack's newest stored
// report (null when there is none); `validation_run` validates a catalogue
// pack's stored manifest against its folder now and stores the report.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> validation_commands();

}  // namespace tamber
