// Running the whole application on a desktop: the same start-up as the
// headless host (invoke key, dialogs, shell opener, command table,
// configuration, setup), then the main window with its web view, and the GTK
// main loop until the main window closes. This header stays free of GTK so the
// process entry can include it.
#pragma once

#include "app/app_entry.h"
#include "app/command_table.h"

namespace tamber {

/// Runs until the main window closes and answers the process's exit status.
/// Dialogs follow TAMBER_DIALOG_SCRIPT when it is set, else GTK's file chooser.
/// Start-up failures, a missing display among them, stop the process.
int run_desktop_application(const LaunchOptions& options, const EnvironmentReader& environment,
                            const CommandTable& table);

}  // namespace tamber
