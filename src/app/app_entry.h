// The pieces of the process entry that do not depend on a host: the command
// line, building the application configuration on its own large-stack thread,
// the setup step, and the fatal stop of a start that cannot go on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "app/app_config.h"
#include "core/result.h"
#include "state/app_state.h"
#include "store/app_paths.h"
#include "store/data_folder_lock.h"

namespace tamber {

enum class HostChoice { Desktop, Headless };

struct LaunchOptions {
  HostChoice host = HostChoice::Desktop;
  int port = 0;  // headless only; 0 picks a free port
  bool print_version = false;
};

/// `tamber [--headless] [--port N] [--version]`; fails with the usage text.
std::expected<LaunchOptions, std::string> parse_launch_options(std::span<const std::string_view> arguments);

/// A program's command line as its `main` takes it: the options to run with,
/// or the exit code once the usage text (2) or the version (0) is printed.
std::expected<LaunchOptions, int> read_command_line(int argc, char** argv);

/// Builds the configuration on a thread with an 8 MiB stack and waits for it.
Result<AppContext> build_app_context_on_config_thread(AssetTable assets);

/// What setup leaves for the host: the hold on the data folder, kept for the
/// life of the process, the folders and the state every command receives,
/// registered with the command queue before the first call.
struct SetupOutcome {
  DataFolderLock data_folder;  // first, so that it is let go after the state
  /// The removal of staged copies that stopped programs left in the folder.
  /// It walks every file there, so it runs beside the first commands rather
  /// than before them; stopped and waited for before the folder is let go.
  std::jthread abandoned_copies_sweep;
  AppPaths paths;
  std::unique_ptr<AppState> state;
};

/// Start-up setup, in order: resolves the app-data root, takes it for this
/// process (failing with Conflict while another program holds it, before
/// anything in it is touched), creates its folders,
/// opens the AppState, logs "Tamber starting.", seeds the built-in catalogue,
/// begins reading the catalogue into memory beside the first commands and
/// logs the mode notice. Only the first four steps can fail, and their failure
/// stops the start.
Result<SetupOutcome> setup_application(const EnvironmentReader& environment, AppStateSeams seams = {});

class CommandQueue;

/// A normal stop: the command worker finishes its command and refuses the rest,
/// then the database's write-ahead log is folded into the database file, so the
/// file alone holds all data.
void finish_normal_stop(CommandQueue& commands, AppState& state);

/// Writes "error while running Tamber: {reason}" to the standard error stream
/// and ends the process at once with a non-zero status.
[[noreturn]] void stop_on_fatal_start_failure(std::string_view reason);
/// The same with the error's message, then its technical detail and its hint:
/// start-up stops before the log exists, so this line is all the user gets.
[[noreturn]] void stop_on_fatal_start_failure(const AppError& error);

/// "{message} ({detail}) {hint}", each part only when present.
std::string start_failure_text(const AppError& error);

}  // namespace tamber
