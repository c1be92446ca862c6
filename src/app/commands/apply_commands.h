// The commands that change what is applied: `install_apply` installs a
// catalogue pack while sending its progress to every page as the event
// "install://progress", and `install_uninstall` puts back the setup from
// before the applied pack's install.
#pragma once

#include <vector>

#include "app/command.h"
#include "install/install_progress.h"

namespace tamber {

std::vector<CommandSpec> apply_commands();

/// The sink of `install_apply`: each report goes to every page as the event
/// "install://progress" the moment it is made; a page that misses one never
/// makes the install fail.
ProgressSink event_progress_sink(EventSink& events);

}  // namespace tamber
