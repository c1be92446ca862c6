#include "state/app_state.h"

#include <fmt/format.h>

#include "core/folder_tree.h"
#include "logging/log_retention.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "state/settings.h"
#include "store/migrations.h"

namespace tamber {
namespace {

Result<Database> open_and_migrate(const std::filesystem::path& db_folder, const Clock& clock) {
  Database db = TRY(open_database(db_folder));
  TRY_VOID(run_migrations(db, clock));
  return db;
}

// Start-up stops on this error before the log exists, so the text printed for
// it must say which file failed.
AppError naming_database_file(AppError error, const std::filesystem::path& file) {
  const std::string path = file.string();
  std::string detail = error.log_detail.value_or("");
  if (detail.find(path) != std::string::npos) return error;
  return with_error_detail(std::move(error), detail.empty() ? path : fmt::format("{}: {}", path, detail));
}

}  // namespace

AppState::AppState(AppPaths paths_in, std::shared_ptr<const Clock> clock_in, std::shared_ptr<IdSource> ids_in,
                   std::shared_ptr<const FileSync> file_sync_in, std::shared_ptr<const FileReads> file_reads_in,
                   std::unique_ptr<win32::Win32Api> win32_in, Database db_in, OwnFolders own_folders_in)
    : paths(std::move(paths_in)),
      own_folders(std::move(own_folders_in)),
      clock(std::move(clock_in)),
      ids(std::move(ids_in)),
      file_sync(std::move(file_sync_in)),
      file_reads(std::move(file_reads_in)),
      logger(paths.logs, clock),
      win32(std::move(win32_in)),
      platform(std::make_unique<WindowsThemePlatform>(*win32, converted_theme_files_folder(paths), *file_sync)),
      db(std::move(db_in), logger) {}

std::filesystem::path converted_theme_files_folder(const AppPaths& paths) { return paths.library / "converted"; }

std::filesystem::path simulated_registry_file(const AppPaths& paths) {
  return paths.sandbox / "windows-registry.json";
}

Result<std::unique_ptr<AppState>> open_app_state(AppPaths paths, AppStateSeams seams) {
  if (!seams.clock) seams.clock = std::make_shared<SystemClock>();
  if (!seams.ids) seams.ids = std::make_shared<RandomIdSource>();
  // The system's calls live as long as the program; the state shares them
  // without owning them.
  if (!seams.file_sync) seams.file_sync = std::shared_ptr<const FileSync>(&system_file_sync(), [](const FileSync*) {});
  if (!seams.file_reads) {
    seams.file_reads = std::shared_ptr<const FileReads>(&system_file_reads(), [](const FileReads*) {});
  }

  // The logs folder is made before the database is opened, as the logger
  // would: a failed start still leaves the folder its log would go to.
  std::error_code ignored;
  std::filesystem::create_directories(paths.logs, ignored);
  // Everything is owned by locals until the state is assembled, so an early
  // return releases it all.
  auto opened = open_and_migrate(paths.db, *seams.clock);
  if (!opened) return fail(naming_database_file(std::move(opened).error(), paths.db / kDatabaseFileName));
  Database db = std::move(*opened);
  // Known once the database has made its folder, if it had to.
  OwnFolders own_folders = TRY(identify_own_folders(paths));
  if (!seams.win32) {
    seams.win32 = win32::make_system_win32(simulated_registry_file(paths), *seams.file_sync, *seams.file_reads);
  }

  auto state = std::make_unique<AppState>(std::move(paths), seams.clock, std::move(seams.ids),
                                          std::move(seams.file_sync), std::move(seams.file_reads),
                                          std::move(seams.win32), std::move(db), std::move(own_folders));
  const AppSettings settings = TRY(load_settings(*state));
  state->logger.set_verbose(settings.verbose_logging);

  // Tidying runs only once the database has opened, so a failed start leaves
  // the temporary folder and the old logs as they were.
  clear_directory_contents(state->paths.temp);
  prune_old_logs(state->paths.logs, *state->clock);
  return state;
}

}  // namespace tamber
