/*
 * Filters, orders and cuts the catalogue, working on positions in catalogue.records instead of
 * copies of packs. answer_positions has two paths that must give the same list: with an index it
 * walks a ready order and stops at the limit, without one it filters, sorts and then cuts. The
 * query_catalog functions load a snapshot and have it turn those positions into summaries or JSON.
 */
#include "catalogue/catalog_query.h"

#include <algorithm>

#include "catalogue/catalog_search.h"
#include "json/value.h"

namespace tamber {
namespace {

// A key that is not in this list is ignored by the reader, so a new filter needs a line here as
// well as a member.
constexpr auto kQueryFields = json_fields<CatalogQuery>({
    json_field<&CatalogQuery::search>("search", Presence::Optional),
    json_field<&CatalogQuery::categories>("categories", Presence::Default),
    json_field<&CatalogQuery::tags>("tags", Presence::Default),
    json_field<&CatalogQuery::platforms>("platforms", Presence::Default),
    json_field<&CatalogQuery::interactive_only>("interactiveOnly", Presence::Default),
    json_field<&CatalogQuery::sort>("sort", Presence::Optional),
    json_field<&CatalogQuery::origins>("origins", Presence::Default),
    json_field<&CatalogQuery::only_favorites>("onlyFavorites", Presence::Default),
    json_field<&CatalogQuery::only_installed>("onlyInstalled", Presence::Default),
    json_field<&CatalogQuery::limit>("limit", Presence::Optional),
});

// Values within one filter are alternatives: wanted {a, b} accepts a pack that has only b. An
// empty `wanted` answers false, so callers must check first that the filter is in use.
template <class T>
bool shares_any(const std::vector<T>& wanted, const std::vector<T>& present) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const T& value) {
    return std::find(present.begin(), present.end(), value) != present.end();
  });
}

// The cheap tests come first so that a pack the flags reject is never
// lower-cased for the text search; the filters are a conjunction, so their
// order does not change the answer. `text_matches`, when given, tells by
// position which packs hold every word, sought through the index beforehand.
bool passes(const LoadedCatalogue& catalogue, std::size_t position, const CatalogQuery& query,
            const std::vector<std::string>& words, const std::vector<char>* text_matches = nullptr) {
  // Looked up by position, so the index must hold its search texts in the same order as the
  // records.
  if (text_matches && !(*text_matches)[position]) return false;
  const PackRecord& record = catalogue.records[position];
  const PackManifest& manifest = record.manifest;
  if (!query.origins.empty() &&
      std::find(query.origins.begin(), query.origins.end(), record.origin) == query.origins.end())
    return false;
  if (query.only_favorites && !catalogue.id_sets.favorites.contains(record.id)) return false;
  if (query.only_installed && !catalogue.id_sets.installed.contains(record.id)) return false;
  if (query.interactive_only && !is_interactive_pack(manifest)) return false;
  if (!query.categories.empty() && !shares_any(query.categories, record.listing.categories)) return false;
  if (!query.tags.empty() && !shares_any(query.tags, manifest.tags)) return false;
  if (!query.platforms.empty() && !shares_any(query.platforms, manifest.supported_platforms)) return false;
  // Reached with words only on the path without an index; otherwise the first line has already
  // settled the text search.
  if (!words.empty() && !text_matches) return search_text_matches(catalogue.search_text(position), words);
  return true;
}

}  // namespace

const JsonRecord<CatalogQuery>& json_record(std::type_identity<CatalogQuery>) {
  static constexpr JsonRecord<CatalogQuery> record{"CatalogQuery", kQueryFields};
  return record;
}

JsonRead<CatalogQuery> deserialize_catalog_query(const nlohmann::json& value) {
  return read_json_value<CatalogQuery>(value);
}

std::vector<std::size_t> matching_positions(const LoadedCatalogue& catalogue, const CatalogQuery& query) {
  const std::vector<std::string> words = search_words(query.search);
  std::vector<std::size_t> positions;
  for (std::size_t position = 0; position < catalogue.records.size(); ++position) {
    if (passes(catalogue, position, query, words)) positions.push_back(position);
  }
  return positions;
}

std::vector<std::size_t> answer_positions(const LoadedCatalogue& catalogue, const CatalogQuery& query) {
  const CatalogSortKey key = catalog_sort_key_from_text(query.sort);
  if (!catalogue.index) {
    // Sorting has to come before the cut: cutting first would keep the earliest packs in load
    // order, not the first ones by the sort key.
    std::vector<std::size_t> positions = order_positions(catalogue, matching_positions(catalogue, query), key);
    // The size test lets resize only shrink; growing would append zeros, which are valid positions
    // and would repeat the first pack.
    if (query.limit && positions.size() > *query.limit) positions.resize(*query.limit);
    return positions;
  }
  // The packs that pass, taken from the order of all packs: a stable order
  // keeps its ties in load order, so this is the sorted list of the matches.
  const std::vector<std::string> words = search_words(query.search);
  std::optional<std::vector<char>> text_matches;
  // Stays unset when there are no words, so passes applies no text filter.
  if (!words.empty()) text_matches = catalogue.index->search_texts.matching(words);
  const std::size_t wanted = query.limit ? std::size_t{*query.limit} : catalogue.records.size();
  std::vector<std::size_t> positions;
  // The key's numeric value selects the order, so the enumerators and the index's orders must keep
  // the same sequence.
  for (std::size_t position : catalogue.index->orders[static_cast<std::size_t>(key)]) {
    // Tested before the filters, so a limit of 0 answers nothing, as resize does above, and packs
    // after the last wanted match are not examined. With limit 2 and matches at places 1, 4 and 9
    // of the order, the walk ends on reaching place 5.
    if (positions.size() >= wanted) break;
    if (passes(catalogue, position, query, words, text_matches ? &*text_matches : nullptr)) {
      positions.push_back(position);
    }
  }
  return positions;
}

std::vector<PackSummary> answer_catalog_query(const LoadedCatalogue& catalogue, const CatalogQuery& query) {
  return catalogue.summarize(answer_positions(catalogue, query));
}

Result<std::vector<PackSummary>> query_catalog(LockedDatabase& db, const CatalogQuery& query) {
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return answer_catalog_query(*catalogue, query);
}

Result<WrittenJson> query_catalog_json(LockedDatabase& db, const CatalogQuery& query, AnswerTexts* texts) {
  // Positions have meaning only for the snapshot they were computed from, so the same one must
  // also write the summaries.
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return catalogue->summaries_json(answer_positions(*catalogue, query), texts);
}

}  // namespace tamber
