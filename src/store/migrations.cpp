/*
 * Brings a database's tables up to date by running numbered SQL batches in order and recording
 * each one in the table schema_migrations. run_migrations makes sure that table exists, reads the
 * highest recorded version, refuses a database that is ahead of the list, and hands each remaining
 * entry to a helper. The helper puts the schema change and its record into one transaction, so the
 * tables and the recorded version move together.
 */
#include "store/migrations.h"

#include <array>
#include <limits>

#include <fmt/format.h>

namespace tamber {
namespace {

// Plain CREATE statements (no IF NOT EXISTS): running this on a database that
// already holds the tables must fail rather than half-apply.
constexpr std::string_view kInitialSchema = R"sql(
CREATE TABLE creators (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  bio TEXT,
  url TEXT,
  joined_at TEXT NOT NULL
);

CREATE TABLE packs (
  id TEXT PRIMARY KEY,
  origin TEXT NOT NULL CHECK (origin IN ('bundled','imported','created')),
  manifest_json TEXT NOT NULL,
  name TEXT NOT NULL,
  version TEXT NOT NULL,
  description TEXT NOT NULL,
  creator_id TEXT NOT NULL REFERENCES creators(id),
  tags_json TEXT NOT NULL DEFAULT '[]',
  platforms_json TEXT NOT NULL DEFAULT '[]',
  categories_json TEXT NOT NULL DEFAULT '[]',
  interactive INTEGER NOT NULL DEFAULT 0,
  rating_average REAL NOT NULL DEFAULT 0,
  rating_count INTEGER NOT NULL DEFAULT 0,
  download_count INTEGER NOT NULL DEFAULT 0,
  featured INTEGER NOT NULL DEFAULT 0,
  staff_pick INTEGER NOT NULL DEFAULT 0,
  published_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  size_bytes INTEGER NOT NULL DEFAULT 0,
  install_dir TEXT,
  validation_state TEXT NOT NULL DEFAULT 'unknown',
  listing_json TEXT NOT NULL DEFAULT '{}'
);

CREATE INDEX idx_packs_origin ON packs(origin);
CREATE INDEX idx_packs_downloads ON packs(download_count DESC);
CREATE INDEX idx_packs_published ON packs(published_at DESC);

CREATE TABLE installed_packs (
  pack_id TEXT PRIMARY KEY REFERENCES packs(id) ON DELETE CASCADE,
  installed_at TEXT NOT NULL,
  pack_version TEXT NOT NULL,
  snapshot_id TEXT,
  status TEXT NOT NULL,
  components_json TEXT NOT NULL DEFAULT '[]',
  sandboxed INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE installation_history (
  id TEXT PRIMARY KEY,
  pack_id TEXT NOT NULL,
  pack_name TEXT NOT NULL,
  pack_version TEXT NOT NULL,
  started_at TEXT NOT NULL,
  finished_at TEXT NOT NULL,
  duration_ms INTEGER NOT NULL DEFAULT 0,
  result TEXT NOT NULL,
  snapshot_id TEXT,
  sandboxed INTEGER NOT NULL DEFAULT 1,
  message TEXT NOT NULL DEFAULT '',
  operations_json TEXT NOT NULL DEFAULT '[]',
  log_json TEXT NOT NULL DEFAULT '[]'
);

CREATE INDEX idx_history_started ON installation_history(started_at DESC);

CREATE TABLE snapshots (
  id TEXT PRIMARY KEY,
  created_at TEXT NOT NULL,
  pack_id TEXT NOT NULL,
  pack_name TEXT NOT NULL,
  pack_version TEXT NOT NULL,
  label TEXT NOT NULL,
  status TEXT NOT NULL,
  restore_status TEXT NOT NULL DEFAULT 'notRestored',
  restored_at TEXT,
  sandboxed INTEGER NOT NULL DEFAULT 1,
  size_bytes INTEGER NOT NULL DEFAULT 0,
  components_json TEXT NOT NULL DEFAULT '[]',
  entries_json TEXT NOT NULL DEFAULT '[]',
  log_json TEXT NOT NULL DEFAULT '[]'
);

CREATE INDEX idx_snapshots_created ON snapshots(created_at DESC);

CREATE TABLE favorites (
  pack_id TEXT PRIMARY KEY REFERENCES packs(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);

CREATE TABLE downloads (
  id TEXT PRIMARY KEY,
  pack_id TEXT NOT NULL,
  pack_name TEXT NOT NULL,
  started_at TEXT NOT NULL,
  finished_at TEXT,
  status TEXT NOT NULL,
  bytes INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT ''
);

CREATE TABLE app_settings (
  key TEXT PRIMARY KEY,
  value_json TEXT NOT NULL
);

CREATE TABLE app_state (
  key TEXT PRIMARY KEY,
  value_json TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE created_projects (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  manifest_json TEXT NOT NULL,
  directory TEXT NOT NULL,
  last_export_at TEXT,
  last_export_path TEXT
);

CREATE TABLE validation_reports (
  id TEXT PRIMARY KEY,
  pack_id TEXT NOT NULL,
  subject TEXT NOT NULL,
  created_at TEXT NOT NULL,
  valid INTEGER NOT NULL,
  report_json TEXT NOT NULL
);

CREATE INDEX idx_validation_pack ON validation_reports(pack_id, created_at DESC);
)sql";

// Whether the user has gone back past the applied pack's restore point (a
// snapshot taken before it restored since the pack was recorded): the fact
// must outlive that snapshot, which may be deleted or pruned. A database that
// already shows such a restore keeps it.
constexpr std::string_view kRestoredPast = R"sql(
ALTER TABLE installed_packs ADD COLUMN restored_past INTEGER NOT NULL DEFAULT 0;

UPDATE installed_packs SET restored_past = 1 WHERE EXISTS (
  SELECT 1 FROM snapshots AS kept JOIN snapshots AS earlier ON earlier.created_at < kept.created_at
  WHERE kept.id = installed_packs.snapshot_id AND earlier.restored_at >= kept.created_at
  AND earlier.restore_status IN ('restored', 'partiallyRestored'));
)sql";

// Entries stand in ascending version order with the newest last: run_migrations walks them front
// to back and takes back() as the newest known version. Version 2 alters installed_packs, which
// version 1 creates, so the two cannot swap places. A new entry goes at the end with a higher
// number, and the array size grows with it.
constexpr std::array<Migration, 2> kMigrations{{
    {1, "initial_schema", kInitialSchema},
    {2, "restored_past_restore_point", kRestoredPast},
}};

// SQLite rolls back CREATE and ALTER like other writes, so an early return from any step drops the
// uncommitted transaction and leaves neither new tables nor a version row.
Result<void> apply_migration(Database& db, const Migration& migration, const Clock& clock) {
  auto transaction = TRY(db.begin());
  TRY_VOID(db.execute(migration.sql));
  auto record = TRY(db.prepare("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?1, ?2, ?3)"));
  // The version is the table's primary key, so recording the same one twice fails here and undoes
  // the batch too. A failed bind also surfaces through run().
  TRY_VOID(record.bind_all(migration.version, migration.name, current_timestamp(clock)).run());
  return transaction.commit();
}

}  // namespace

std::span<const Migration> schema_migrations() { return kMigrations; }

// Any failure on the way answers 0, including a missing schema_migrations table, where prepare
// itself fails. MAX over an empty table yields NULL, which column_int64 would refuse; COALESCE
// turns it into a plain 0.
std::uint32_t read_schema_version(Database& db) {
  auto statement = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  if (!statement) return 0;
  auto has_row = statement->step();
  if (!has_row || !*has_row) return 0;
  const auto version = statement->column_int64(0);
  // The range is checked before narrowing, because the cast keeps only the low 32 bits: 4294967297
  // would turn into version 1. Such a value, or a negative one, answers 0 instead.
  if (!version || *version < 0 || *version > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(*version);
}

Result<void> run_migrations(Database& db, const Clock& clock) {
  TRY_VOID(db.execute(
      "CREATE TABLE IF NOT EXISTS schema_migrations (\n"
      "  version INTEGER PRIMARY KEY,\n"
      "  name TEXT NOT NULL,\n"
      "  applied_at TEXT NOT NULL\n"
      ")"));
  // Read once the table is in place. A version above the known ones implies that the table was
  // already there, so the CREATE above changed nothing in a database that is refused below.
  const std::uint32_t current = read_schema_version(db);
  const std::uint32_t newest_known = kMigrations.back().version;
  if (current > newest_known) {
    // Tables of a later schema may mean something this program would damage.
    return fail(with_error_detail(
        with_error_hint(new_app_error(ErrorCode::Database, "This database was made by a newer version of Tamber."),
                        "Install the newer version of Tamber again; the database was left as it is."),
        fmt::format("schema version {} is newer than version {}, the newest this program knows", current,
                    newest_known)));
  }
  for (const Migration& migration : kMigrations) {
    // With 1 recorded, entry 1 is skipped and entry 2 runs; with 2 recorded, nothing runs.
    if (migration.version <= current) continue;
    // The first failure ends the loop, since later entries build on earlier ones. Those already
    // committed stay: if 2 fails after 1, the next call reads 1 and tries only 2 again.
    TRY_VOID(apply_migration(db, migration, clock));
  }
  return {};
}

}  // namespace tamber
