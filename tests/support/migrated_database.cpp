/*
 * Opens a database in memory and runs the migrations on it.
 */
#include "support/migrated_database.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "store/migrations.h"

namespace tamber::testing {

Database migrated_memory_database() {
  auto db = Database::open_in_memory();
  EXPECT_TRUE(db) << debug_string(db.error());
  auto pragma = db->execute("PRAGMA foreign_keys = ON");
  EXPECT_TRUE(pragma) << debug_string(pragma.error());
  auto migrated = run_migrations(*db, system_clock());
  EXPECT_TRUE(migrated) << debug_string(migrated.error());
  return std::move(*db);
}

}  // namespace tamber::testing
