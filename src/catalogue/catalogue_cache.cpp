#include "catalogue/catalogue_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "catalogue/discover_feed.h"
#include "core/parts_on_threads.h"
#include "state/app_state.h"

namespace tamber {
namespace {

constexpr std::string_view kFunctionName = "tamber_catalogue_changed";

// Temporary triggers live in the connection's own `temp` schema: they watch
// the stored tables without changing the file.
constexpr std::string_view kTriggers = R"sql(
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_packs_insert AFTER INSERT ON main.packs
BEGIN SELECT tamber_catalogue_changed('packs', NEW.rowid); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_packs_update AFTER UPDATE ON main.packs
BEGIN SELECT tamber_catalogue_changed('packs', OLD.rowid), tamber_catalogue_changed('packs', NEW.rowid); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_packs_delete AFTER DELETE ON main.packs
BEGIN SELECT tamber_catalogue_changed('packs', OLD.rowid); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_creators_insert AFTER INSERT ON main.creators
BEGIN SELECT tamber_catalogue_changed('creators', NEW.id); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_creators_update AFTER UPDATE ON main.creators
BEGIN SELECT tamber_catalogue_changed('creators', OLD.id), tamber_catalogue_changed('creators', NEW.id); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_creators_delete AFTER DELETE ON main.creators
BEGIN SELECT tamber_catalogue_changed('creators', OLD.id); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_favorites_insert AFTER INSERT ON main.favorites
BEGIN SELECT tamber_catalogue_changed('favorites', NULL); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_favorites_update AFTER UPDATE ON main.favorites
BEGIN SELECT tamber_catalogue_changed('favorites', NULL); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_favorites_delete AFTER DELETE ON main.favorites
BEGIN SELECT tamber_catalogue_changed('favorites', NULL); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_installed_insert AFTER INSERT ON main.installed_packs
BEGIN SELECT tamber_catalogue_changed('installed_packs', NULL); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_installed_update AFTER UPDATE ON main.installed_packs
BEGIN SELECT tamber_catalogue_changed('installed_packs', NULL); END;
CREATE TEMP TRIGGER IF NOT EXISTS tamber_catalogue_installed_delete AFTER DELETE ON main.installed_packs
BEGIN SELECT tamber_catalogue_changed('installed_packs', NULL); END;
)sql";

// More changed rows than this share of the catalogue are read in one pass.
constexpr std::size_t kRowByRowShare = 4;

void note_change(sqlite3_context* context, int, sqlite3_value** values) {
  auto& changes = **static_cast<std::shared_ptr<CatalogueChanges>*>(sqlite3_user_data(context));
  const auto* table = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string_view name = table ? table : "";
  if (name == "packs") {
    changes.pack_rows.insert(sqlite3_value_int64(values[1]));
  } else if (name == "creators") {
    const auto* id = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    changes.creators.emplace(id ? id : "", static_cast<std::size_t>(sqlite3_value_bytes(values[1])));
  } else {
    changes.id_sets = true;
  }
  sqlite3_result_null(context);
}

void release_changes(void* data) { delete static_cast<std::shared_ptr<CatalogueChanges>*>(data); }

Result<std::int64_t> read_data_version(Database& conn) {
  auto statement = TRY(conn.prepare("PRAGMA data_version"));
  if (!TRY(statement.step())) return std::int64_t{-1};
  return statement.column_int64(0);
}

Result<std::set<std::int64_t>> rows_of_creators(Database& conn, const std::set<std::string, std::less<>>& creators) {
  std::set<std::int64_t> rows;
  auto statement = TRY(conn.prepare("SELECT rowid FROM packs WHERE creator_id = ?1"));
  for (const std::string& creator : creators) {
    statement.reset();
    statement.bind_all(creator);
    while (TRY(statement.step())) rows.insert(TRY(statement.column_int64(0)));
  }
  return rows;
}

// Derives the index of a catalogue whose records have `keys`, one per record.
void index_catalogue(LoadedCatalogue& catalogue, const std::vector<std::shared_ptr<const PackKeys>>& keys) {
  catalogue.creator_counts = count_packs_by_creator(catalogue.records);
  auto index = std::make_shared<CatalogueIndex>();
  index->keys = keys;
  complete_catalogue_index(catalogue.records, *index);
  catalogue.index = index;
  // The feed's choice reads the finished index through the catalogue.
  index->discover = std::make_shared<const DiscoverChoice>(choose_discover_packs(catalogue));
}

constexpr std::size_t kMostParts = 4;

Result<std::vector<std::int64_t>> all_row_ids(Database& conn) {
  // Sorted here rather than by the query: without an order SQLite may take
  // the row ids from an index of a few pages instead of walking the whole
  // table, every manifest with it.
  auto statement = TRY(conn.prepare("SELECT rowid FROM packs"));
  std::vector<std::int64_t> rows;
  while (TRY(statement.step())) rows.push_back(TRY(statement.column_int64(0)));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The catalogue being read: one slot per row id listed at the start, filled in
// place by the part that reads it, so no record is moved once read.
struct Slots {
  const std::vector<std::int64_t>& rows;
  std::vector<PackRecord>& records;
  std::vector<std::shared_ptr<const PackKeys>>& keys;
  std::vector<char>& filled;
};

// Reads the listed rows from `first` to `last` into their slots. A row added
// since the list was made has no slot: it was added after the triggers went in,
// so it is read again when the catalogue is taken. Answers where the walk
// stopped when a step failed.
Result<std::optional<PackWalkStop>> read_part(Database& conn, const Slots& slots, std::size_t first,
                                              std::size_t last) {
  std::size_t slot = first;
  return read_pack_rows_between(conn, slots.rows[first], slots.rows[last - 1], [&](StoredPack pack) {
    while (slot < last && slots.rows[slot] < pack.row_id) ++slot;
    if (slot == last || slots.rows[slot] != pack.row_id) return;
    slots.keys[slot] = pack_keys(pack.record);
    slots.records[slot] = std::move(pack.record);
    slots.filled[slot] = 1;
  });
}

// Every pack through `reader`, in a read transaction the caller has begun,
// the later parts of the rows each through a connection of its own to `file`.
// Each part is a moment of its own, all of them later than the triggers: what
// changed in between was reported and is read again when the catalogue is taken.
// A part whose walk stops at a failed step ends the whole reading there, as
// read_whole_catalogue's walk would end; a part that cannot be read at all
// fails it.
Result<ReadCatalogue> read_catalogue_in_parts(Database& reader, const std::filesystem::path& file,
                                             std::size_t rows_per_part) {
  ReadCatalogue whole;
  whole.row_ids = TRY(all_row_ids(reader));
  const std::size_t count = whole.row_ids.size();
  whole.catalogue = std::make_shared<LoadedCatalogue>();
  whole.catalogue->id_sets = TRY(load_pack_id_sets(reader));
  std::vector<PackRecord>& records = whole.catalogue->records;
  records.resize(count);
  whole.keys.resize(count);
  std::vector<char> filled(count, 0);
  const Slots slots{whole.row_ids, records, whole.keys, filled};

  // Parsing the stored texts is most of the reading, and the packs do not
  // depend on one another. More than four parts read no faster: their threads
  // wait on one another for fresh memory.
  const std::size_t parts = std::max<std::size_t>(
      1, std::min({kMostParts, count / std::max<std::size_t>(rows_per_part, 1),
                   std::size_t{std::thread::hardware_concurrency()}}));
  const auto bound = [&](std::size_t part) { return part * count / parts; };
  // What each part came to: a failure to read it at all, or where its walk stopped.
  struct PartRead {
    std::optional<AppError> failed;
    std::optional<PackWalkStop> stopped;
  };
  std::vector<PartRead> reads(parts);
  run_parts_on_threads(parts, [&](std::size_t part, bool here) {
    const std::size_t first = bound(part);
    const std::size_t last = bound(part + 1);
    if (first == last) return;
    Result<std::optional<PackWalkStop>> read = [&]() -> Result<std::optional<PackWalkStop>> {
      if (here) return read_part(reader, slots, first, last);
      Database conn = TRY(Database::open_read_only(file));
      Transaction transaction = TRY(conn.begin());
      return read_part(conn, slots, first, last);
    }();
    if (read) {
      reads[part].stopped = std::move(*read);
    } else {
      reads[part].failed = std::move(read).error();
    }
  });
  for (std::size_t part = 0; part < parts; ++part) {
    if (reads[part].failed) return fail(std::move(*reads[part].failed));
    std::optional<PackWalkStop>& stop = reads[part].stopped;
    // A part that failed at its first step left out every row from its first on.
    if (stop && !stop->last_row && bound(part) > 0) stop->last_row = whole.row_ids[bound(part) - 1];
    whole.stopped = earlier_stop(whole.stopped, stop);
  }
  // The parts end where the first stop is, as one walk over every row would:
  // the rows after it are left out even where a later part could read them.
  if (whole.stopped) {
    const auto cut = whole.stopped->last_row
                         ? std::upper_bound(whole.row_ids.begin(), whole.row_ids.end(), *whole.stopped->last_row)
                         : whole.row_ids.begin();
    std::fill(filled.begin() + (cut - whole.row_ids.begin()), filled.end(), 0);
  }

  // Rows that could not be read, or went away meanwhile, leave empty slots.
  if (std::find(filled.begin(), filled.end(), 0) != filled.end()) {
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < count; ++slot) {
      if (!filled[slot]) continue;
      if (kept != slot) {
        whole.row_ids[kept] = whole.row_ids[slot];
        records[kept] = std::move(records[slot]);
        whole.keys[kept] = std::move(whole.keys[slot]);
      }
      ++kept;
    }
    whole.row_ids.resize(kept);
    records.resize(kept);
    whole.keys.resize(kept);
  }
  index_catalogue(*whole.catalogue, whole.keys);
  return whole;
}

}  // namespace

Result<ReadCatalogue> read_whole_catalogue(Database& conn) {
  ReadCatalogue read;
  read.catalogue = std::make_shared<LoadedCatalogue>();
  PackRows rows = TRY(read_all_pack_rows(conn));
  std::vector<StoredPack>& packs = rows.packs;
  read.stopped = std::move(rows.stopped);
  read.catalogue->id_sets = TRY(load_pack_id_sets(conn));
  std::vector<PackRecord>& records = read.catalogue->records;
  records.reserve(packs.size());
  read.row_ids.reserve(packs.size());
  read.keys.reserve(packs.size());
  for (StoredPack& pack : packs) {
    read.row_ids.push_back(pack.row_id);
    read.keys.push_back(pack_keys(pack.record));
    records.push_back(std::move(pack.record));
  }
  index_catalogue(*read.catalogue, read.keys);
  return read;
}

Result<std::shared_ptr<CatalogueCache>> CatalogueCache::attach(Database& conn, AppLogger& logger) {
  std::shared_ptr<CatalogueCache> cache(new CatalogueCache());
  cache->logger_ = &logger;
  cache->changes_ = std::make_shared<CatalogueChanges>();
  auto* data = new std::shared_ptr<CatalogueChanges>(cache->changes_);
  // Direct-only: a trigger or view stored in the file can never call it; the
  // connection's own temporary triggers can.
  const int code = sqlite3_create_function_v2(conn.handle(), kFunctionName.data(), 2,
                                              SQLITE_UTF8 | SQLITE_DIRECTONLY, data, &note_change, nullptr, nullptr,
                                              &release_changes);
  if (code != SQLITE_OK) return fail(app_error_from_sqlite(sqlite_error_text(conn.handle())));
  TRY_VOID(conn.execute(kTriggers));
  return cache;
}

Result<std::shared_ptr<CatalogueCache>> CatalogueCache::attach_reading_beside(Database& conn, AppLogger& logger,
                                                                              std::filesystem::path file,
                                                                              ReadingBesideSeams hooks) {
  std::shared_ptr<CatalogueCache> cache = TRY(attach(conn, logger));
  // Every change `conn` makes from here on is reported, so whatever the
  // worker's reading misses is read again when it is taken; and only another
  // connection's commit moves this version, which the worker's reads never do.
  cache->reading_beside_version_ = TRY(read_data_version(conn));
  try {
    cache->reading_beside_ =
        std::async(std::launch::async, [file = std::move(file), hooks = std::move(hooks)]() mutable {
          if (hooks.before_reading) hooks.before_reading();
          Result<ReadCatalogue> read = [&]() -> Result<ReadCatalogue> {
            Database reader = TRY(Database::open_read_only(file));
            Transaction transaction = TRY(reader.begin());
            return read_catalogue_in_parts(reader, file, hooks.rows_per_part);
          }();
          if (hooks.after_reading) hooks.after_reading();
          return read;
        });
  } catch (const std::system_error&) {
    // No thread to be had: the first command reads the catalogue itself.
  }
  return cache;
}

CatalogueCache::~CatalogueCache() {
  // The worker holds nothing of this cache; it is waited for, not cut short.
  if (reading_beside_.valid()) reading_beside_.wait();
}

void CatalogueCache::take_reading_beside() {
  Result<ReadCatalogue> read = reading_beside_.get();
  // A reading that failed leaves the catalogue to be read here.
  if (!read) return;
  keep(std::move(*read));
  data_version_ = reading_beside_version_;
}

Result<CatalogueSnapshot> CatalogueCache::current(Database& conn) {
  if (reading_beside_.valid()) take_reading_beside();
  auto refreshed = [&]() -> Result<void> {
    const std::int64_t version = TRY(read_data_version(conn));
    // Another connection committed: what it changed is unknown here.
    if (!catalogue_ || version != data_version_) {
      TRY_VOID(read_everything(conn));
      data_version_ = version;
      return {};
    }
    CatalogueChanges changes = std::exchange(*changes_, CatalogueChanges{});
    if (changes.pack_rows.empty() && changes.creators.empty() && !changes.id_sets) return {};
    make_catalogue_unique();
    if (changes.id_sets) catalogue_->id_sets = TRY(load_pack_id_sets(conn));
    std::set<std::int64_t> rows = std::move(changes.pack_rows);
    if (!changes.creators.empty()) rows.merge(TRY(rows_of_creators(conn, changes.creators)));
    if (rows.empty()) return {};
    if (rows.size() > catalogue_->records.size() / kRowByRowShare + 16) return read_everything(conn);
    return refresh_packs(conn, rows);
  }();
  if (!refreshed) {
    catalogue_.reset();
    // A change read row by row can meet a damaged page that a whole reading
    // stops at, keeping the packs before it: the catalogue is read whole.
    const auto version = read_data_version(conn);
    if (!version) return fail(version.error());
    if (auto whole = read_everything(conn); !whole) return fail(std::move(whole).error());
    data_version_ = *version;
  }
  return CatalogueSnapshot(catalogue_);
}

Result<void> CatalogueCache::read_everything(Database& conn) {
  // Changes reported before this read are in it.
  *changes_ = CatalogueChanges{};
  keep(TRY(read_whole_catalogue(conn)));
  return {};
}

void CatalogueCache::keep(ReadCatalogue read) {
  if (read.stopped) log_pack_walk_stop(*logger_, *read.stopped, read.catalogue->records.size());
  catalogue_ = std::move(read.catalogue);
  row_ids_ = std::move(read.row_ids);
  keys_ = std::move(read.keys);
}

Result<void> CatalogueCache::refresh_packs(Database& conn, const std::set<std::int64_t>& rows) {
  std::vector<PackRecord>& records = catalogue_->records;
  for (std::int64_t row : rows) {
    std::optional<PackRecord> record = TRY(read_pack_row_by_row_id(conn, row));
    const auto at = std::lower_bound(row_ids_.begin(), row_ids_.end(), row);
    const auto position = static_cast<std::size_t>(at - row_ids_.begin());
    const auto offset = static_cast<std::ptrdiff_t>(position);
    const bool cached = at != row_ids_.end() && *at == row;
    if (!record) {
      if (!cached) continue;
      row_ids_.erase(at);
      records.erase(records.begin() + offset);
      keys_.erase(keys_.begin() + offset);
      continue;
    }
    std::shared_ptr<const PackKeys> keys = pack_keys(*record);
    if (cached) {
      records[position] = std::move(*record);
      keys_[position] = std::move(keys);
    } else {
      row_ids_.insert(at, row);
      records.insert(records.begin() + offset, std::move(*record));
      keys_.insert(keys_.begin() + offset, std::move(keys));
    }
  }

  // An id is a primary key, so two records with one id mean a row went away
  // unreported (an INSERT OR REPLACE deletes without its delete trigger): the
  // one just read is the row that exists.
  std::unordered_map<std::string_view, std::size_t> seen;
  std::vector<std::size_t> stale;
  for (std::size_t position = 0; position < records.size(); ++position) {
    const auto [found, inserted] = seen.emplace(records[position].id, position);
    if (inserted) continue;
    stale.push_back(rows.contains(row_ids_[position]) ? found->second : position);
  }
  std::sort(stale.begin(), stale.end());
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
    const auto offset = static_cast<std::ptrdiff_t>(*it);
    row_ids_.erase(row_ids_.begin() + offset);
    records.erase(records.begin() + offset);
    keys_.erase(keys_.begin() + offset);
  }
  rebuild_index();
  return {};
}

void CatalogueCache::make_catalogue_unique() {
  // Snapshots are handed out only under the connection's lock, which the
  // caller holds: when no command holds this one, none can take it meanwhile.
  if (catalogue_.use_count() == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    return;
  }
  catalogue_ = std::make_shared<LoadedCatalogue>(*catalogue_);
}

void CatalogueCache::rebuild_index() { index_catalogue(*catalogue_, keys_); }

Result<CatalogueSnapshot> load_catalogue(LockedDatabase& db) {
  auto conn = db.lock();
  std::shared_ptr<CatalogueCache>& cache = conn.catalogue_cache();
  if (!cache) cache = TRY(CatalogueCache::attach(*conn, conn.logger()));
  return cache->current(*conn);
}

void begin_reading_catalogue(AppState& state, ReadingBesideSeams hooks) {
  auto conn = state.db.lock();
  std::shared_ptr<CatalogueCache>& cache = conn.catalogue_cache();
  if (cache) return;
  // A failed attachment is tried again, and reported, by the first command.
  if (auto attached =
          CatalogueCache::attach_reading_beside(*conn, conn.logger(), state.paths.db / kDatabaseFileName,
                                                std::move(hooks))) {
    cache = std::move(*attached);
  }
}

}  // namespace tamber
