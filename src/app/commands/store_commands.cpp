/*
 * Builds the table entries for start-up data, settings, logs, storage figures, cache clearing and
 * the application's folders. Simple commands forward to one function; opening a folder and
 * exporting logs go through helpers, because they combine the state with a host service and turn
 * that service's failures into application errors. Those helpers keep the host's own description
 * as the error detail beneath a fixed message.
 */
#include "app/commands/store_commands.h"

#include <fmt/format.h>

#include "app/bootstrap.h"
#include "core/create_folder.h"
#include "logging/app_logger.h"
#include "logging/log_export.h"
#include "logging/log_line.h"
#include "services/host_services.h"
#include "state/app_state.h"
#include "state/settings.h"
#include "store/settings_store.h"
#include "store/storage.h"

namespace tamber {
namespace {

// Used when a logs_recent call gives no limit.
constexpr std::uint64_t kDefaultRecentLogs = 200;

// The caller sends a key, not a path, so a folder can be opened through this command just when
// app_directory_path knows the key; an unknown key fails before anything is created or opened.
Result<void> open_app_directory(AppState& state, ShellOpener& shell, const std::string& key) {
  const auto folder = app_directory_path(state.paths, key);
  if (!folder) return fail(new_app_error(ErrorCode::Internal, fmt::format("Unknown directory '{}'.", key)));
  // The folder is created first, so that one not yet made on disk can still be opened. If creation
  // fails, the shell is not asked.
  TRY_VOID(create_folder_tree(*folder));
  auto opened = shell.open_folder(*folder);
  if (!opened) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That folder could not be opened."),
                                  std::move(opened).error()));
  }
  return {};
}

// The dialog is the host's; the logging module only ever sees the chosen path.
Result<std::optional<std::string>> export_logs_to_chosen_file(AppState& state, DialogService& dialogs) {
  const DialogAnswer answer = dialogs.save_file(SaveFileRequest{
      .title = "Export logs",
      .default_name = "lumekits-logs.jsonl",
      .filters = {DialogFilter{"JSON Lines", {"jsonl"}}},
  });
  // Cancelling is a success with no path, so the caller can tell it from a failed export and need
  // not show an error.
  if (answer.outcome == DialogOutcome::Cancelled) return std::optional<std::string>();
  // The user did choose something, but it has no local path to write to, so this is an error,
  // unlike a cancellation.
  if (answer.outcome == DialogOutcome::NotLocalPath) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That location could not be written to."),
                                  answer.description));
  }
  return export_logs(state.logger.folder(), answer.path, state.own_folders, *state.file_sync);
}

}  // namespace

std::vector<CommandSpec> store_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command("app_bootstrap", UsesState::Yes, [](CommandContext& context) -> Result<AppBootstrap> {
    return build_app_bootstrap(context.state());
  }));
  specs.push_back(make_command("settings_get", UsesState::Yes, [](CommandContext& context) -> Result<AppSettings> {
    return load_settings(context.state());
  }));
  specs.push_back(make_command(
      "settings_save", UsesState::Yes,
      [](CommandContext& context, AppSettings settings) -> Result<AppSettings> {
        return save_settings(context.state(), std::move(settings));
      },
      Arg<AppSettings>{"settings"}));
  // value_or replaces a missing limit alone: no limit asks for 200 entries, 50 asks for 50, and an
  // explicit 0 is passed on as 0.
  specs.push_back(make_command(
      "logs_recent", UsesState::Yes,
      [](CommandContext& context, std::optional<std::uint64_t> limit) -> Result<std::vector<LogEntry>> {
        return recent_log_entries(context.state().logger, limit.value_or(kDefaultRecentLogs));
      },
      OptionalCountArg{"limit"}));
  specs.push_back(
      make_command("logs_export", UsesState::Yes, [](CommandContext& context) -> Result<std::optional<std::string>> {
        return export_logs_to_chosen_file(context.state(), context.host().dialogs);
      }));
  specs.push_back(make_command("storage_get", UsesState::Yes, [](CommandContext& context) -> Result<StorageInfo> {
    return compute_storage_info(context.state().paths);
  }));
  specs.push_back(make_command("cache_clear", UsesState::Yes, [](CommandContext& context) -> Result<StorageInfo> {
    AppState& state = context.state();
    // Clearing comes before measuring, so the StorageInfo in the reply describes the folders after
    // the clear. The current wallpaper is asked for on each call and handed to the clearing
    // function.
    clear_caches(state.paths, state.platform->current_wallpaper());
    log_info(state.logger, LogScope::Filesystem, "Cleared cached thumbnails and rendered wallpapers.");
    return compute_storage_info(state.paths);
  }));
  specs.push_back(make_command(
      "open_app_directory", UsesState::Yes,
      [](CommandContext& context, std::string key) -> Result<void> {
        return open_app_directory(context.state(), context.host().shell, key);
      },
      TextArg{"key"}));
  // Needs no state, so it can be answered before the state is registered. The entries are copied
  // into a vector, the type the reply declares.
  specs.push_back(make_command("directories", UsesState::No, [](CommandContext&) -> Result<std::vector<AppDirectory>> {
    const auto all = app_directories();
    return std::vector<AppDirectory>(all.begin(), all.end());
  }));
  return specs;
}

}  // namespace tamber
