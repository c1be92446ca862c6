// The schema of `lumekits.sqlite3` and the runner that brings a database up to
// it. This is the one place where tables are defined; the subsystems that own
// them reach them through the shared connection.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"
#include "store/database.h"

namespace tamber {

struct Migration {
  std::uint32_t version;
  std::string_view name;
  std::string_view sql;  // a batch of statements
};

/// The migrations in the order they apply.
std::span<const Migration> schema_migrations();

/// Creates `schema_migrations` when missing, then applies, each in its own
/// deferred transaction, every migration above the recorded version. A version
/// that cannot be read counts as 0. A failed migration is rolled back whole. A
/// version above the newest known one is refused (Database, "This database was
/// made by a newer version of Tamber.") before anything is written.
Result<void> run_migrations(Database& db, const Clock& clock);

/// The recorded schema version; 0 when it cannot be read.
std::uint32_t read_schema_version(Database& db);

}  // namespace tamber
