#include "catalogue/loaded_catalogue.h"

#include <numeric>

namespace tamber {
namespace {

template <class Key>
std::vector<std::size_t> reorder(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions, Key key) {
  std::vector<SortFacts> facts;
  facts.reserve(positions.size());
  for (std::size_t position : positions) facts.push_back(sort_facts(catalogue.records[position]));
  apply_order(positions, stable_order(facts, key));
  return positions;
}

}  // namespace

CreatorPackCounts count_packs_by_creator(std::span<const PackRecord> records) {
  CreatorPackCounts counts;
  for (const PackRecord& record : records) ++counts[record.creator.id];
  return counts;
}

std::uint32_t LoadedCatalogue::creator_pack_count(std::size_t position) const {
  const auto found = creator_counts.find(records[position].creator.id);
  return found == creator_counts.end() ? 0 : found->second;
}

PackSummary LoadedCatalogue::summarize(std::size_t position) const {
  return build_pack_summary(records[position], id_sets, creator_pack_count(position));
}

std::vector<PackSummary> LoadedCatalogue::summarize(std::span<const std::size_t> positions) const {
  std::vector<PackSummary> summaries;
  summaries.reserve(positions.size());
  for (std::size_t position : positions) summaries.push_back(summarize(position));
  return summaries;
}

Result<LoadedCatalogue> load_catalogue(LockedDatabase& db) {
  LoadedCatalogue catalogue;
  catalogue.records = TRY(load_all_packs(db));
  catalogue.creator_counts = count_packs_by_creator(catalogue.records);
  auto connection = db.lock();
  catalogue.id_sets = TRY(load_pack_id_sets(*connection));
  return catalogue;
}

std::vector<std::size_t> all_positions(const LoadedCatalogue& catalogue) {
  std::vector<std::size_t> positions(catalogue.records.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  return positions;
}

std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         CatalogSortKey key) {
  return reorder(catalogue, std::move(positions), key);
}

std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         SectionSortKey key) {
  return reorder(catalogue, std::move(positions), key);
}

SortFacts sort_facts(const PackRecord& record) {
  return SortFacts{
      .download_count = record.listing.download_count,
      .rating_average = record.listing.rating_average,
      .rating_count = record.listing.rating_count,
      .featured = record.listing.featured,
      .staff_pick = record.listing.staff_pick,
      .published_at = record.listing.published_at,
      .name = record.manifest.name,
  };
}

}  // namespace tamber
