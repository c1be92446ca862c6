// AppState: the one state object of the backend, built once at start-up by
// `open_app_state` and handed by reference to every command that needs it. It
// owns the folders, the logger, the platform object (with the Windows API it
// works through) and the only database connection, which is reached through its
// lock. Time and identifiers come from the state's seams so tests can fix them.
#pragma once

#include <memory>
#include <mutex>

#include "core/clock.h"
#include "core/file_reads.h"
#include "core/file_sync.h"
#include "core/ids.h"
#include "core/result.h"
#include "logging/app_logger.h"
#include "platform/theme_platform.h"
#include "platform/win_theme/win32_api.h"
#include "store/app_paths.h"
#include "store/database.h"

namespace tamber {

class CatalogueCache;  // catalogue/catalogue_cache.h

/// The connection behind its lock, with the log that its readers report to
/// (a catalogue read cut short by a damaged page says what it left out). The
/// lock is not re-entrant: a function that takes it must not call another that
/// takes it too.
///
///   auto db = state.db.lock();
///   auto statement = TRY(db->prepare("..."));
class LockedDatabase {
 public:
  class Guard {
   public:
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_; }
    /// What the catalogue keeps in memory of this connection's tables; the
    /// catalogue makes it on first use. Reached only under the lock.
    std::shared_ptr<CatalogueCache>& catalogue_cache() const { return *catalogue_cache_; }
    AppLogger& logger() const { return *logger_; }

   private:
    friend class LockedDatabase;
    Guard(std::mutex& mutex, Database& db, std::shared_ptr<CatalogueCache>& cache, AppLogger& logger)
        : lock_(mutex), db_(&db), catalogue_cache_(&cache), logger_(&logger) {}
    std::unique_lock<std::mutex> lock_;
    Database* db_;
    std::shared_ptr<CatalogueCache>* catalogue_cache_;
    AppLogger* logger_;
  };

  /// `logger` must outlive the connection.
  LockedDatabase(Database db, AppLogger& logger) : db_(std::move(db)), logger_(&logger) {}
  Guard lock() { return Guard(mutex_, db_, catalogue_cache_, *logger_); }

 private:
  std::mutex mutex_;
  Database db_;
  AppLogger* logger_;
  // Dropped before the connection it watches.
  std::shared_ptr<CatalogueCache> catalogue_cache_;
};

/// The seams of the state; each one left empty takes the system's own.
struct AppStateSeams {
  std::shared_ptr<const Clock> clock;          // the system clock
  std::shared_ptr<IdSource> ids;               // random version-4 UUIDs
  std::unique_ptr<win32::Win32Api> win32;      // make_system_win32 over the sandbox registry file
  std::shared_ptr<const FileSync> file_sync;   // the system's calls
  std::shared_ptr<const FileReads> file_reads;  // the system's read()
};

struct AppState {
  AppState(AppPaths paths, std::shared_ptr<const Clock> clock, std::shared_ptr<IdSource> ids,
           std::shared_ptr<const FileSync> file_sync, std::shared_ptr<const FileReads> file_reads,
           std::unique_ptr<win32::Win32Api> win32, Database db, OwnFolders own_folders);
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  const AppPaths paths;
  /// The folders of `paths` as found at start, which exports must stay out of.
  const OwnFolders own_folders;
  const std::shared_ptr<const Clock> clock;
  const std::shared_ptr<IdSource> ids;
  /// How written files reach the disk and their names; outlives the platform.
  const std::shared_ptr<const FileSync> file_sync;
  /// How files copied whole are read.
  const std::shared_ptr<const FileReads> file_reads;
  AppLogger logger;
  const std::unique_ptr<win32::Win32Api> win32;
  const std::unique_ptr<ThemePlatform> platform;
  LockedDatabase db;
};

/// Where cursor and icon images converted for Windows are kept, one folder per
/// kind and pack: <data root>/library/converted. Cache clearing leaves it alone.
std::filesystem::path converted_theme_files_folder(const AppPaths& paths);
/// Where the simulated Windows registry is kept: <data root>/sandbox/windows-registry.json.
std::filesystem::path simulated_registry_file(const AppPaths& paths);

/// Builds the state over folders that exist: creates the logger, opens and
/// migrates the database, reads the settings (for the logger's verbose flag),
/// removes the sub-folders of `temp`, deletes old log files and creates the
/// platform object. Writes no log entry. On failure everything opened so far
/// is released and the temporary folder and old logs are left as they were.
Result<std::unique_ptr<AppState>> open_app_state(AppPaths paths, AppStateSeams seams = {});

}  // namespace tamber
