// An in-memory database with the whole schema and foreign keys on, as the
// application's own connection has them.
#pragma once

#include "store/database.h"

namespace tamber::testing {

/// Fails the calling test (and answers an empty database) when the schema cannot be made.
Database migrated_memory_database();

}  // namespace tamber::testing
