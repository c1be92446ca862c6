/*
 * Orders the points at which walks over the packs table broke off and words the log warning for
 * such a stop. Both functions treat a missing row id as a walk that reached no row at all.
 */
#include "catalogue/pack_walk_stop.h"

#include <limits>

#include <fmt/format.h>

namespace tamber {

// Answers a reference to one of the two arguments, so both must outlive its use; a temporary
// passed here would leave it dangling.
const std::optional<PackWalkStop>& earlier_stop(const std::optional<PackWalkStop>& a,
                                                const std::optional<PackWalkStop>& b) {
  if (!a) return b;
  if (!b) return a;
  // A walk that reached no row stopped before any that did.
  constexpr std::int64_t kBeforeEveryRow = std::numeric_limits<std::int64_t>::min();
  return a->last_row.value_or(kBeforeEveryRow) <= b->last_row.value_or(kBeforeEveryRow) ? a : b;
}

void log_pack_walk_stop(AppLogger& logger, const PackWalkStop& stop, std::size_t packs_read) {
  const std::string read = fmt::format("{} {}", packs_read, packs_read == 1 ? "pack was" : "packs were");
  std::string message =
      stop.last_row
          ? fmt::format("Reading the catalogue failed after row {} of the packs table: {} read, and the rows "
                        "after it are left out of the catalogue.",
                        *stop.last_row, read)
          : std::string("Reading the catalogue failed at the first row of the packs table: every row is left out "
                        "of the catalogue.");
  write_log_entry(logger, LogLevel::Warn, LogScope::Database, std::move(message), format_optional_detail(stop.error));
}

}  // namespace tamber
