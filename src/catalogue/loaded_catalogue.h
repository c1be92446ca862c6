// What one catalogue command reads before it answers: every pack, in the order
// the database returns them, with the facts that all their summaries share
// (each creator's pack count, the favourite and applied-pack id sets). Nothing
// is cached between commands.
//
// Commands filter and order positions into `records` and build summaries only
// for the packs they answer, so a pack that is filtered out or cut by a limit
// costs no summary and no file-status query.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "catalogue/pack_id_sets.h"
#include "catalogue/pack_record.h"
#include "catalogue/pack_summary.h"
#include "catalogue/sort_keys.h"
#include "core/result.h"
#include "store/app_state.h"

namespace tamber {

using CreatorPackCounts = std::map<std::string, std::uint32_t, std::less<>>;

/// How many of the records name each creator, every record counted once.
CreatorPackCounts count_packs_by_creator(std::span<const PackRecord> records);

struct LoadedCatalogue {
  std::vector<PackRecord> records;
  CreatorPackCounts creator_counts;
  PackIdSets id_sets;

  /// The creator's count of the record at `position`; 0 when it has none.
  std::uint32_t creator_pack_count(std::size_t position) const;
  /// The summary of the record at `position`.
  PackSummary summarize(std::size_t position) const;
  /// The summaries of the records at `positions`, in that order.
  std::vector<PackSummary> summarize(std::span<const std::size_t> positions) const;
};

/// Reads every pack (one lock), counts the creators, then reads the id sets
/// (a second lock). Fails with the loader's or the id sets' database error.
Result<LoadedCatalogue> load_catalogue(LockedDatabase& db);

/// Every position of the catalogue, in load order.
std::vector<std::size_t> all_positions(const LoadedCatalogue& catalogue);

/// The positions reordered stably by the key; a tie keeps the given order.
std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         CatalogSortKey key);
std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         SectionSortKey key);

/// What the orders read of a record.
SortFacts sort_facts(const PackRecord& record);

}  // namespace tamber
