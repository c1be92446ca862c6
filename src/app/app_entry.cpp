#include "app/app_entry.h"

#include <pthread.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/builtin_seeding.h"
#include "app/command_queue.h"
#include "archive/pack_import.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/catalogue_cache.h"
#include "core/create_folder.h"
#include "core/staged_file.h"
#include "creator/project_save.h"
#include "logging/app_logger.h"
#include "snapshots/snapshot_store.h"
#include "state/settings.h"

namespace tamber {
namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;
constexpr std::string_view kUsage = "usage: tamber [--headless] [--port N] [--version]";

struct ConfigJob {
  AssetTable assets;
  std::optional<Result<AppContext>> context;
};

void* build_config(void* raw) {
  auto* job = static_cast<ConfigJob*>(raw);
  job->context.emplace(generate_app_context(job->assets));
  return nullptr;
}

}  // namespace

std::expected<LaunchOptions, std::string> parse_launch_options(std::span<const std::string_view> arguments) {
  LaunchOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--headless") {
      options.host = HostChoice::Headless;
    } else if (argument == "--version") {
      options.print_version = true;
    } else if (argument == "--port" && i + 1 < arguments.size()) {
      const std::string_view number = arguments[++i];
      int port = -1;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), port);
      if (error != std::errc{} || end != number.data() + number.size() || port < 0 || port > 65535) {
        return std::unexpected(fmt::format("tamber: --port takes a number from 0 to 65535, not '{}'\n{}", number,
                                           kUsage));
      }
      options.port = port;
    } else {
      return std::unexpected(fmt::format("tamber: unknown argument '{}'\n{}", argument, kUsage));
    }
  }
  return options;
}

std::expected<LaunchOptions, int> read_command_line(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto options = parse_launch_options(arguments);
  if (!options) {
    std::fprintf(stderr, "%s\n", options.error().c_str());
    return std::unexpected(2);
  }
  if (options->print_version) {
    std::printf("%s %s\n", kProductName.data(), kAppVersion.data());
    return std::unexpected(0);
  }
  return *options;
}

Result<AppContext> build_app_context_on_config_thread(AssetTable assets) {
  ConfigJob job{assets, std::nullopt};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  started = started && pthread_attr_setstacksize(&attributes, kConfigThreadStack) == 0 &&
            pthread_create(&thread, &attributes, &build_config, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    return fail(new_app_error(ErrorCode::Internal, "The configuration thread could not be started."));
  }
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

Result<SetupOutcome> setup_application(const EnvironmentReader& environment, AppStateSeams seams) {
  auto root = TRY(resolve_data_root(environment));
  AppPaths paths = AppPaths::under(root);
  // Taken before anything else in the folder is touched: a second start on a
  // folder in use must leave the first one's temporary files and half-done
  // work alone, and must not make sounds or folders there either.
  TRY_VOID(create_folder_tree(paths.root));
  auto lock = TRY(DataFolderLock::take(paths.root));
  TRY_VOID(create_app_folders(paths));
  // Sounds a new data folder needs take longest; they are made while the database opens.
  BuiltinSeedingStart seeding = begin_builtin_seeding(paths.db, builtin_catalogue_document());
  auto state = TRY(open_app_state(paths, std::move(seams)));
  log_info(state->logger, LogScope::Startup, "Tamber starting.");
  for (const std::string& id : settle_interrupted_imports(*state)) {
    write_log_entry(state->logger, LogLevel::Warn, LogScope::Import,
                    fmt::format("An import of \"{}\" was cut short; the earlier copy of the pack is back in place.", id));
  }
  for (const std::string& id : settle_interrupted_creator_saves(*state)) {
    write_log_entry(state->logger, LogLevel::Warn, LogScope::Creator,
                    fmt::format("A save of the project \"{}\" was cut short after it was recorded; it is now complete.",
                                id));
  }
  // Only now, once a waiting save has been put in place: every other staged
  // copy in the folder was left by a program stopped while it wrote (this
  // one holds the folder alone), and nothing would ever remove it. A save
  // still waiting is one whose state could not be told; a later start
  // finishes it. The sweep costs as many steps as the folder has files, so it
  // goes on beside the start and the first commands: every staged file this
  // program makes meanwhile is held before it is written, and so passed by.
  const auto sweep_abandoned_copies = [root = paths.root, created = paths.created](std::stop_token stop) {
    (void)StagedFile::remove_abandoned_copies_under(
        root, [&created](const std::filesystem::path& file) { return is_waiting_creator_save(created, file); },
        std::move(stop));
  };
  std::jthread sweep;
  try {
    sweep = std::jthread(sweep_abandoned_copies);
  } catch (const std::system_error&) {
    // No thread to be had: the copies are removed before the first answer,
    // as they were before the sweep had one.
    sweep_abandoned_copies(std::stop_token());
  }
  // An install cut off before its snapshot was stored left a folder that no
  // snapshot names; nothing would ever remove it.
  for (const std::string& id : remove_unnamed_snapshot_folders(*state)) {
    write_log_entry(state->logger, LogLevel::Info, LogScope::Snapshot,
                    fmt::format("The folder of snapshot {}, which an install cut short never stored, was removed.",
                                id));
  }
  // Nothing from here on can stop the start: seeding logs what goes wrong.
  seed_builtin_catalog(*state, seeding);
  // Read beside the first commands: the page's first catalogue command comes
  // after its bootstrap, and a large catalogue takes a while to read.
  begin_reading_catalogue(*state);
  log_info(state->logger, LogScope::Startup, describe_system_changes_mode(*state));
  return SetupOutcome{std::move(lock), std::move(sweep), std::move(paths), std::move(state)};
}

std::string start_failure_text(const AppError& error) {
  std::string text = error.message;
  if (error.log_detail) text += fmt::format(" ({})", *error.log_detail);
  if (error.hint) text += fmt::format(" {}", *error.hint);
  return text;
}

void stop_on_fatal_start_failure(const AppError& error) { stop_on_fatal_start_failure(start_failure_text(error)); }

void finish_normal_stop(CommandQueue& commands, AppState& state) {
  commands.close();
  auto db = state.db.lock();
  if (auto done = checkpoint_write_ahead_log(*db); !done) {
    std::fprintf(stderr, "Tamber could not fold its database log into the database file: %s\n",
                 done.error().message.c_str());
  }
}

void stop_on_fatal_start_failure(std::string_view reason) {
  std::fprintf(stderr, "error while running Tamber: %.*s\n", static_cast<int>(reason.size()), reason.data());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace tamber
