// Running the whole application under the headless host: the same start-up as
// on a desktop (invoke key, dialogs, shell opener, command table, configuration,
// setup), then the loopback HTTP server, until SIGINT or SIGTERM.
#pragma once

#include "app/app_entry.h"
#include "app/command_table.h"

namespace tamber {

/// Serves until stopped and answers the process's exit status. The token is
/// TAMBER_TOKEN when set, else this run's invoke key; dialogs follow
/// TAMBER_DIALOG_SCRIPT. Start-up failures stop the process.
int run_headless_application(const LaunchOptions& options, const EnvironmentReader& environment,
                             const CommandTable& table);

}  // namespace tamber
