// What one catalogue command reads before it answers: every pack, in row order,
// with the facts that all their summaries share (each creator's pack count, the
// favourite and applied-pack id sets). The catalogue is kept in memory between
// commands (catalogue_cache.h) with an index of what every answer would
// otherwise derive again: each pack's search text and sort keys, and the order
// of all packs by every sort key, each pack's summary written ahead as JSON
// (when an answer first needs it) and the Discover feed's choice of packs. A
// catalogue without an index (as tests build them) is answered the same,
// computing those on the way.
//
// Commands filter and order positions into `records` and build summaries only
// for the packs they answer, so a pack that is filtered out or cut by a limit
// costs no summary and no file-status query.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/catalog_search.h"
#include "catalogue/pack_id_sets.h"
#include "catalogue/pack_record.h"
#include "catalogue/pack_summary.h"
#include "catalogue/sort_keys.h"
#include "core/answer_texts.h"
#include "core/result.h"
#include "json/written_json.h"
#include "state/app_state.h"

namespace tamber {

using CreatorPackCounts = std::map<std::string, std::uint32_t, std::less<>>;

/// How many of the records name each creator, every record counted once.
CreatorPackCounts count_packs_by_creator(std::span<const PackRecord> records);

struct DiscoverChoice;  // discover_feed.h

/// The keys of one pack that the index holds, derived from its record and kept
/// (shared by every index that holds the record unchanged).
struct PackKeys {
  std::string search_text;  // pack_search_text
  float trending_score = 0;
  std::string name_key;  // the name, lower-cased
  /// Written when an answer first needs it: the Discover feed or a pack's
  /// detail shows a few dozen packs of thousands.
  SummaryWrittenOnDemand summary;
};
std::shared_ptr<const PackKeys> pack_keys(const PackRecord& record);

/// What is derived from the records alone, made once per change of the packs.
struct CatalogueIndex {
  std::vector<std::shared_ptr<const PackKeys>> keys;  // of each record
  SearchTexts search_texts;                           // of each record, copied from its keys
  std::vector<std::uint32_t> creator_pack_counts;     // of each record's creator
  /// Every position in the stable order of each CatalogSortKey (by its value).
  std::array<std::vector<std::size_t>, 5> orders;
  std::unordered_map<std::string, std::size_t> positions_by_id;
  std::shared_ptr<const DiscoverChoice> discover{};  // absent: chosen on the way
};

/// Derives the index of `records`.
CatalogueIndex build_catalogue_index(std::span<const PackRecord> records);
/// Fills the orders and the id look-up of an index whose per-pack keys are
/// there already, one per record.
void complete_catalogue_index(std::span<const PackRecord> records, CatalogueIndex& index);

struct LoadedCatalogue {
  std::vector<PackRecord> records;
  CreatorPackCounts creator_counts;
  PackIdSets id_sets;
  std::shared_ptr<const CatalogueIndex> index{};  // absent: derived on the way

  /// The position of the pack with this id.
  std::optional<std::size_t> position_of(std::string_view id) const;
  /// The pack's search text.
  std::string search_text(std::size_t position) const;

  /// The creator's count of the record at `position`; 0 when it has none.
  std::uint32_t creator_pack_count(std::size_t position) const;
  /// The summary of the record at `position`.
  PackSummary summarize(std::size_t position) const;
  /// The summaries of the records at `positions`, in that order.
  std::vector<PackSummary> summarize(std::span<const std::size_t> positions) const;

  /// Appends the summary of the record at `position` as JSON, as
  /// serialize_pack_summary writes summarize(position); `folders` are the
  /// answer's (pack_summary.h).
  void append_summary_json(std::string& out, std::size_t position, PackFolderHandles& folders) const;
  /// The summaries of the records at `positions` as one JSON array, written
  /// into a text from `texts` when given (core/answer_texts.h).
  WrittenJson summaries_json(std::span<const std::size_t> positions, AnswerTexts* texts = nullptr) const;
};

/// A catalogue shared by the commands reading it; never changed once handed out.
using CatalogueSnapshot = std::shared_ptr<const LoadedCatalogue>;

/// The catalogue as the database holds it now, from memory when nothing has
/// changed since the last call (catalogue_cache.h). Takes the lock itself.
/// Fails with the database error.
Result<CatalogueSnapshot> load_catalogue(LockedDatabase& db);

/// Reads every pack, counts the creators and reads the id sets, on a connection
/// the caller holds locked; no index. A walk that a failed step cuts short
/// gives the packs before it, unlogged. Fails with the database error.
Result<LoadedCatalogue> read_catalogue(Database& conn);

/// Every position of the catalogue, in load order.
std::vector<std::size_t> all_positions(const LoadedCatalogue& catalogue);

/// Every position in the order of the key (the index's when there is one).
std::vector<std::size_t> ordered_positions(const LoadedCatalogue& catalogue, CatalogSortKey key);

/// The positions reordered stably by the key; a tie keeps the given order.
std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         CatalogSortKey key);
std::vector<std::size_t> order_positions(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions,
                                         SectionSortKey key);

/// What the orders read of a record.
SortFacts sort_facts(const PackRecord& record);
/// The same, with the index's keys when there is one.
SortFacts sort_facts(const LoadedCatalogue& catalogue, std::size_t position);

}  // namespace tamber
