// The catalogue kept in memory for the one connection: read whole once, then
// brought up to date row by row, so a command never parses every manifest
// again. The cache does not rely on writers telling it what they changed: at
// its first use it puts temporary triggers on `packs`, `creators`, `favorites`
// and `installed_packs` (on this connection only; the stored schema is not
// touched) that report every inserted, updated and deleted row through an SQL
// function of the connection, whichever module wrote it. Before answering it
// reads again exactly the rows reported since (and writes their summaries
// ahead again), and reads everything again when
// another connection has committed (PRAGMA data_version) or when a refresh
// failed half-way.
//
// Answers are snapshots: a command keeps the one it got while it works, and a
// later change builds the next one (in place when no command holds the old).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "core/result.h"
#include "store/database.h"

namespace tamber {

/// What the triggers have reported since the last refresh.
struct CatalogueChanges {
  std::set<std::int64_t> pack_rows;                // row ids of `packs`, old and new
  std::set<std::string, std::less<>> creators;     // ids of `creators`
  bool id_sets = false;                            // `favorites` or `installed_packs`
};

class CatalogueCache {
 public:
  /// Installs the reporting function and the temporary triggers on `conn`.
  /// Fails with the database error.
  static Result<std::shared_ptr<CatalogueCache>> attach(Database& conn);

  /// The catalogue as `conn` holds it now; run under the connection's lock.
  /// Fails with the database error, after which the next call reads everything.
  Result<CatalogueSnapshot> current(Database& conn);

 private:
  CatalogueCache() = default;
  Result<void> read_everything(Database& conn);
  Result<void> refresh_packs(Database& conn, const std::set<std::int64_t>& rows);
  void make_catalogue_unique();
  void rebuild_index();

  std::shared_ptr<CatalogueChanges> changes_;
  std::shared_ptr<LoadedCatalogue> catalogue_;  // null: read everything next time
  std::int64_t data_version_ = -1;

  // Kept beside catalogue_->records, one entry per record.
  std::vector<std::int64_t> row_ids_;  // ascending
  std::vector<PackKeys> keys_;
};

}  // namespace tamber
