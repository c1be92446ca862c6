// The pieces of the process entry that do not depend on a host: the command
// line, building the application configuration on its own large-stack thread,
// the setup step, and the fatal stop of a start that cannot go on.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/app_config.h"
#include "core/result.h"
#include "store/app_paths.h"

namespace tamber {

enum class HostChoice { Desktop, Headless };

struct LaunchOptions {
  HostChoice host = HostChoice::Desktop;
  int port = 0;  // headless only; 0 picks a free port
  bool print_version = false;
};

/// `tamber [--headless] [--port N] [--version]`; fails with the usage text.
std::expected<LaunchOptions, std::string> parse_launch_options(std::span<const std::string_view> arguments);

/// Builds the configuration on a thread with an 8 MiB stack and waits for it.
Result<AppContext> build_app_context_on_config_thread(AssetTable assets);

/// What setup leaves for the host. The AppState joins here once setup opens it.
struct SetupOutcome {
  AppPaths paths;
};

/// Start-up setup: resolves the app-data root and creates its folders. A
/// failure stops the start.
Result<SetupOutcome> setup_application(const EnvironmentReader& environment);

/// Writes "error while running Tamber: {reason}" to the standard error stream
/// and ends the process at once with a non-zero status.
[[noreturn]] void stop_on_fatal_start_failure(std::string_view reason);

}  // namespace tamber
