// The catalogue kept in memory for the one connection: read whole once, then
// brought up to date row by row, so a command never parses every manifest
// again. The cache does not rely on writers telling it what they changed: at
// its first use it puts temporary triggers on `packs`, `creators`, `favorites`
// and `installed_packs` (on this connection only; the stored schema is not
// touched) that report every inserted, updated and deleted row through an SQL
// function of the connection, whichever module wrote it. Before answering it
// reads again exactly the rows reported since (whose summaries are written
// afresh when next needed), and reads everything again when another connection
// has committed (PRAGMA data_version) or when a refresh failed half-way.
//
// Answers are snapshots: a command keeps the one it got while it works, and a
// later change builds the next one (in place when no command holds the old).
//
// Reading a large catalogue takes a while, so a start can have it read beside
// the first commands (begin_reading_catalogue): a worker reads every pack
// through a second connection to the same file, and the first catalogue command
// takes what it read (waiting for the rest) and then reads again the rows that
// the triggers reported meanwhile, exactly as it would after any change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "catalogue/pack_walk_stop.h"
#include "core/result.h"
#include "store/database.h"

namespace tamber {

/// What the triggers have reported since the last refresh.
struct CatalogueChanges {
  std::set<std::int64_t> pack_rows;                // row ids of `packs`, old and new
  std::set<std::string, std::less<>> creators;     // ids of `creators`
  bool id_sets = false;                            // `favorites` or `installed_packs`
};

/// Every pack of a connection read with what the cache keeps beside it.
struct ReadCatalogue {
  std::shared_ptr<LoadedCatalogue> catalogue;  // indexed
  std::vector<std::int64_t> row_ids;           // ascending, one per record
  std::vector<std::shared_ptr<const PackKeys>> keys;  // one per record
  /// Set when a failed step cut the reading short: the packs are those before it.
  std::optional<PackWalkStop> stopped;
};

/// Where tests steer a reading beside: its worker runs `before_reading` before
/// its first read and `after_reading` once it has read, and reads the rows in
/// parts of at least `rows_per_part`.
struct ReadingBesideSeams {
  std::function<void()> before_reading;
  std::function<void()> after_reading;
  std::size_t rows_per_part = 250;
};

class CatalogueCache {
 public:
  /// Installs the reporting function and the temporary triggers on `conn`; a
  /// reading cut short by a failed step is reported to `logger`, which must
  /// outlive the cache. Fails with the database error.
  static Result<std::shared_ptr<CatalogueCache>> attach(Database& conn, AppLogger& logger);

  /// Attaches to `conn`, then reads the whole catalogue on a worker through
  /// connections of its own to `file`, the database `conn` has open, for the
  /// first current() to take (a large catalogue in parts, on several threads).
  /// Run under `conn`'s lock. Fails with the database error of the attachment;
  /// a reading that cannot start or fails leaves the reading to current().
  static Result<std::shared_ptr<CatalogueCache>> attach_reading_beside(Database& conn, AppLogger& logger,
                                                                       std::filesystem::path file,
                                                                       ReadingBesideSeams hooks = {});

  CatalogueCache(const CatalogueCache&) = delete;
  CatalogueCache& operator=(const CatalogueCache&) = delete;
  ~CatalogueCache();

  /// The catalogue as `conn` holds it now; run under the connection's lock.
  /// A reading of every pack that a failed step cuts short answers the packs
  /// before it (and logs what it left out). Fails with the database error,
  /// after which the next call reads everything.
  Result<CatalogueSnapshot> current(Database& conn);

 private:
  CatalogueCache() = default;
  void take_reading_beside();
  Result<void> read_everything(Database& conn);
  void keep(ReadCatalogue read);
  Result<void> refresh_packs(Database& conn, const std::set<std::int64_t>& rows);
  void make_catalogue_unique();
  void rebuild_index();

  AppLogger* logger_ = nullptr;
  std::shared_ptr<CatalogueChanges> changes_;
  std::shared_ptr<LoadedCatalogue> catalogue_;  // null: read everything next time
  std::int64_t data_version_ = -1;
  // The worker's reading, until current() takes it; its data version is the
  // one `conn` had when the triggers went in.
  std::future<Result<ReadCatalogue>> reading_beside_;
  std::int64_t reading_beside_version_ = -1;

  // Kept beside catalogue_->records, one entry per record.
  std::vector<std::int64_t> row_ids_;  // ascending
  std::vector<std::shared_ptr<const PackKeys>> keys_;
};

/// Reads every pack of `conn` with its keys and the index; what current() does
/// when it must read everything. A failed step ends the walk (see `stopped`);
/// fails with the database error otherwise.
Result<ReadCatalogue> read_whole_catalogue(Database& conn);

/// Has the state's catalogue read into memory beside the first commands,
/// through connections of its own to the state's database (see above). Nothing
/// happens when the catalogue is in memory already; when those connections
/// cannot be opened or the worker cannot start, the first command reads it as
/// it would without this call.
void begin_reading_catalogue(AppState& state, ReadingBesideSeams hooks = {});

}  // namespace tamber
