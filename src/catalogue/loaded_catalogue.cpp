/*
 * Derives the catalogue's index from its records and answers position-based queries with it:
 * look-ups, orders, summaries and their JSON. read_catalogue fills records, creator counts and id
 * sets; pack_keys and complete_catalogue_index then derive the index. Most queries have two paths,
 * one reading the index and one computing from the record, and both must give the same answer. A
 * position means the same pack in `records` and in the index's per-pack lists, so records must not
 * be moved or changed under an existing index.
 */
#include "catalogue/loaded_catalogue.h"

#include <algorithm>
#include <numeric>

#include "catalogue/catalog_search.h"
#include "core/parts_on_threads.h"
#include "core/unicode_case.h"

namespace tamber {
namespace {

// Facts are gathered in the order of `positions`, so the order found over the facts can be applied
// to the positions themselves. Works for either kind of sort key.
template <class Key>
std::vector<std::size_t> reorder(const LoadedCatalogue& catalogue, std::vector<std::size_t> positions, Key key) {
  std::vector<SortFacts> facts;
  facts.reserve(positions.size());
  for (std::size_t position : positions) facts.push_back(sort_facts(catalogue, position));
  apply_order(positions, stable_order(facts, key));
  return positions;
}

// Summaries not yet written are written on up to four threads when thousands
// of an answer's are (the first search of everything), each thread a part; an
// answer whose summaries are all written starts no thread.
constexpr std::size_t kSummariesPerThread = 1000;
constexpr std::size_t kMostSummaryThreads = 4;

// Reads the index without checking for it, so the catalogue must have one.
void write_summaries(const LoadedCatalogue& catalogue, std::span<const std::size_t> positions) {
  // 2,500 positions give 2 parts and 9,000 give 4, the cap. 1,999 give 1, so nothing is done here
  // and the caller's own get() writes each summary.
  const std::size_t parts = std::min(kMostSummaryThreads, positions.size() / kSummariesPerThread);
  if (parts < 2) return;  // written on the way
  run_parts_on_threads(parts, [&catalogue, positions, parts](std::size_t part, bool) {
    // Each part ends where the next begins, so none is skipped or done twice, whatever the
    // remainder. 4,001 positions in 4 parts split at 1,000, 2,000 and 3,000, and the last part
    // takes 1,001.
    for (std::size_t i = part * positions.size() / parts; i < (part + 1) * positions.size() / parts; ++i) {
      // The result is dropped on purpose: the call is made so that the summary is kept in the
      // pack's keys for later readers.
      catalogue.index->keys[positions[i]]->summary.get(catalogue.records[positions[i]]);
    }
  });
}

// Each key's value is its slot in the index's `orders`, an array of five. A new sort key needs an
// entry here and room there, or ordered_positions would read an unfilled order.
constexpr CatalogSortKey kCatalogSortKeys[] = {CatalogSortKey::Trending, CatalogSortKey::Newest,
                                               CatalogSortKey::MostDownloaded, CatalogSortKey::HighestRated,
                                               CatalogSortKey::Name};

}  // namespace

CreatorPackCounts count_packs_by_creator(std::span<const PackRecord> records) {
  CreatorPackCounts counts;
  for (const PackRecord& record : records) ++counts[record.creator.id];
  return counts;
}

std::shared_ptr<const PackKeys> pack_keys(const PackRecord& record) {
  const PackManifest& manifest = record.manifest;
  auto keys = std::make_shared<PackKeys>();
  keys->search_text = pack_search_text(manifest.name, manifest.description, record.creator.name, manifest.tags,
                                       record.listing.categories);
  keys->trending_score = trending_score(record.listing.download_count, record.listing.rating_average,
                                        record.listing.featured, record.listing.staff_pick);
  keys->name_key = unicode_lowercase(manifest.name);
  return keys;
}

CatalogueIndex build_catalogue_index(std::span<const PackRecord> records) {
  CatalogueIndex index;
  index.keys.reserve(records.size());
  for (const PackRecord& record : records) index.keys.push_back(pack_keys(record));
  complete_catalogue_index(records, index);
  return index;
}

// Everything but the keys is cleared and rebuilt, so an index with keys carried over can be
// completed again. The keys must already stand in the order of `records`, since both are read by
// the same position.
void complete_catalogue_index(std::span<const PackRecord> records, CatalogueIndex& index) {
  const std::size_t size = records.size();
  const CreatorPackCounts counts = count_packs_by_creator(records);
  index.creator_pack_counts.clear();
  index.creator_pack_counts.reserve(size);
  // The look-up needs no check for a miss: the counts come from these same records, so every
  // creator id is there.
  for (const PackRecord& record : records) index.creator_pack_counts.push_back(counts.find(record.creator.id)->second);
  std::size_t text_bytes = 0;
  // The total length is added up first so that the search texts can reserve their room once.
  for (const auto& keys : index.keys) text_bytes += keys->search_text.size();
  index.search_texts = SearchTexts();
  index.search_texts.reserve(size, text_bytes);
  for (const auto& keys : index.keys) index.search_texts.append(keys->search_text);
  index.positions_by_id.clear();
  index.positions_by_id.reserve(size);
  std::vector<SortFacts> facts;
  facts.reserve(size);
  for (std::size_t position = 0; position < size; ++position) {
    // emplace keeps the first position if an id occurs twice, which matches the linear search in
    // position_of.
    index.positions_by_id.emplace(records[position].id, position);
    SortFacts fact = sort_facts(records[position]);
    // These two come from the pack's keys, where they are already worked out, because
    // sort_facts(record) does not set them.
    fact.trending = index.keys[position]->trending_score;
    fact.name_key = index.keys[position]->name_key;
    facts.push_back(fact);
  }
  for (CatalogSortKey key : kCatalogSortKeys) index.orders[static_cast<std::size_t>(key)] = stable_order(facts, key);
}

std::optional<std::size_t> LoadedCatalogue::position_of(std::string_view id) const {
  if (index) {
    // The map is keyed by std::string and has no look-up by view, so the id is copied for the
    // search.
    const auto found = index->positions_by_id.find(std::string(id));
    if (found == index->positions_by_id.end()) return std::nullopt;
    return found->second;
  }
  for (std::size_t position = 0; position < records.size(); ++position) {
    if (records[position].id == id) return position;
  }
  return std::nullopt;
}

std::string LoadedCatalogue::search_text(std::size_t position) const {
  if (index) return index->keys[position]->search_text;
  const PackRecord& record = records[position];
  return pack_search_text(record.manifest.name, record.manifest.description, record.creator.name,
                          record.manifest.tags, record.listing.categories);
}

std::uint32_t LoadedCatalogue::creator_pack_count(std::size_t position) const {
  if (index) return index->creator_pack_counts[position];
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

void LoadedCatalogue::append_summary_json(std::string& out, std::size_t position,
                                          PackFolderHandles& folders) const {
  // Once the summary is written, only it is read: the record, far away in
  // memory, is not.
  const std::uint32_t count = creator_pack_count(position);
  if (index) {
    return append_pack_summary(out, index->keys[position]->summary.get(records[position]), id_sets, count, folders);
  }
  // Without an index there is nowhere to keep the written summary, so it is made for this one call
  // and dropped.
  append_pack_summary(out, write_pack_summary_ahead(records[position]), id_sets, count, folders);
}

WrittenJson LoadedCatalogue::summaries_json(std::span<const std::size_t> positions, AnswerTexts* texts) const {
  WrittenJson answer;
  PackFolderHandles folders;
  if (!index) {
    answer.text.push_back('[');
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (i > 0) answer.text.push_back(',');
      append_summary_json(answer.text, positions[i], folders);
    }
    answer.text.push_back(']');
    return answer;
  }

  // Every summary is written first (those not yet, on threads when there are
  // thousands), so that the answer can be sized once: it runs to megabytes.
  const auto room = [](const PackSummaryJson& summary) {
    // An estimate used for reserving only. A summary that needs more makes the string grow, which
    // costs a copy but does not change the answer.
    return summary.text.size() + summary.image_json.size() + 24;
  };
  // Starts at 2 for the array's brackets. One summary with 400 bytes of text and 60 of image JSON
  // brings it to 2 + 400 + 60 + 24 = 486.
  std::size_t size = 2;
  std::vector<const PackSummaryJson*> summaries(positions.size());
  std::vector<std::size_t> unwritten;  // positions
  std::vector<std::size_t> places;     // where they stand in the answer
  // The summaries lie scattered over the catalogue's memory: each is asked for
  // a few ahead of its turn, so that reading one does not wait for the next.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i + kAhead < positions.size()) __builtin_prefetch(&index->keys[positions[i + kAhead]]->summary);
    summaries[i] = index->keys[positions[i]]->summary.written();
    if (summaries[i]) {
      size += room(*summaries[i]);
    } else {
      // Two parallel lists: the catalogue position for writing the summary, and its place in the
      // answer for storing the pointer. For positions {5, 9, 2} with only 9 unwritten they hold
      // {9} and {1}.
      unwritten.push_back(positions[i]);
      places.push_back(i);
    }
  }
  write_summaries(*this, unwritten);
  for (std::size_t i : places) {
    // Writes the summary here when write_summaries found too few to start threads. The pointer
    // leads into keys that the index owns, so it holds for the rest of the call.
    summaries[i] = &index->keys[positions[i]]->summary.get(records[positions[i]]);
    size += room(*summaries[i]);
  }

  // The array is appended to whatever text comes back, so a reused text has to arrive empty.
  answer.text = texts ? texts->take(size) : std::string();
  answer.text.reserve(size);
  answer.text.push_back('[');
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i + kAhead < positions.size()) __builtin_prefetch(summaries[i + kAhead]);
    if (i > 0) answer.text.push_back(',');
    // The id sets and the creator's count are passed in at this point because the kept summary is
    // made from the record alone, while these depend on other rows.
    append_pack_summary(answer.text, *summaries[i], id_sets, index->creator_pack_counts[positions[i]], folders);
  }
  answer.text.push_back(']');
  return answer;
}

Result<LoadedCatalogue> read_catalogue(Database& conn) {
  LoadedCatalogue catalogue;
  PackRows rows = TRY(read_all_pack_rows(conn));
  catalogue.records.reserve(rows.packs.size());
  for (StoredPack& pack : rows.packs) catalogue.records.push_back(std::move(pack.record));
  // Counting has to wait until every record has been moved in; the rows they came from are spent
  // by then.
  catalogue.creator_counts = count_packs_by_creator(catalogue.records);
  catalogue.id_sets = TRY(load_pack_id_sets(conn));
  return catalogue;
}

std::vector<std::size_t> all_positions(const LoadedCatalogue& catalogue) {
  std::vector<std::size_t> positions(catalogue.records.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  return positions;
}

std::vector<std::size_t> ordered_positions(const LoadedCatalogue& catalogue, CatalogSortKey key) {
  // Hands out a copy, so the caller may reorder it freely. Ties agree with the path below, since
  // both start from row order and sort stably.
  if (catalogue.index) return catalogue.index->orders[static_cast<std::size_t>(key)];
  return order_positions(catalogue, all_positions(catalogue), key);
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

SortFacts sort_facts(const LoadedCatalogue& catalogue, std::size_t position) {
  SortFacts facts = sort_facts(catalogue.records[position]);
  // Without an index the trending score and name key stay as sort_facts(record) leaves them.
  if (catalogue.index) {
    facts.trending = catalogue.index->keys[position]->trending_score;
    facts.name_key = catalogue.index->keys[position]->name_key;
  }
  return facts;
}

}  // namespace tamber
