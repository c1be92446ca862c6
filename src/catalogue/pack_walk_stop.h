// Where a walk over the `packs` table ended before its last row. A step that
// fails (a damaged page of the file, a read error) ends the walk there and the
// packs read until then are the catalogue: one bad page must not empty every
// list. What was left out goes to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/app_error.h"
#include "logging/app_logger.h"

namespace tamber {

struct PackWalkStop {
  AppError error;                        // the failed step's database error
  std::optional<std::int64_t> last_row;  // the row id stepped onto last; none when no row was reached
};

/// The stop that comes first in row order; a walk that did not stop comes last.
const std::optional<PackWalkStop>& earlier_stop(const std::optional<PackWalkStop>& a,
                                                const std::optional<PackWalkStop>& b);

/// A warning in the "database" scope: how many packs were read, the rows left
/// out (those after the last row reached), and the step's error as detail.
void log_pack_walk_stop(AppLogger& logger, const PackWalkStop& stop, std::size_t packs_read);

}  // namespace tamber
