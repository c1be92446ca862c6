// The catalogue query: the one road from the stored catalogue to a list a page
// shows. `catalog_search` runs it with the page's CatalogQuery; the Discover
// feed, the category list and the installed state run it with a query of
// their own. Every call sees the catalogue as the database holds it at that moment.
//
// CatalogQuery, `catalog_search`'s `query` argument: every key may be left out
// and takes its default; keys not listed here are ignored; a value of another
// JSON kind, a list element of another kind or an unknown platform or origin
// name fails the reading. Null stands for "none" only for `search`, `sort` and
// `limit`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/loaded_catalogue.h"
#include "catalogue/pack_record.h"
#include "catalogue/pack_summary.h"
#include "core/result.h"
#include "json/read_error.h"
#include "json/record.h"
#include "manifest/model.h"
#include "state/app_state.h"

namespace tamber {

struct CatalogQuery {
  std::optional<std::string> search{};
  std::vector<std::string> categories{};
  std::vector<std::string> tags{};
  std::vector<Platform> platforms{};
  bool interactive_only = false;
  std::optional<std::string> sort{};
  std::vector<PackOrigin> origins{};
  bool only_favorites = false;
  bool only_installed = false;
  std::optional<std::uint32_t> limit{};

  friend bool operator==(const CatalogQuery&, const CatalogQuery&) = default;
};

const JsonRecord<CatalogQuery>& json_record(std::type_identity<CatalogQuery>);

/// Reads the query from the command's argument value; a fault is described as
/// the JSON reader describes it ("invalid type: …, expected struct CatalogQuery").
JsonRead<CatalogQuery> deserialize_catalog_query(const nlohmann::json& value);

/// The positions of the packs that pass every filter of the query, in load order.
std::vector<std::size_t> matching_positions(const LoadedCatalogue& catalogue, const CatalogQuery& query);

/// The positions the query answers: filtered, sorted by its `sort` (trending
/// when absent or unknown) and cut to its `limit`.
std::vector<std::size_t> answer_positions(const LoadedCatalogue& catalogue, const CatalogQuery& query);

/// The query's answer over a loaded catalogue, summarised.
std::vector<PackSummary> answer_catalog_query(const LoadedCatalogue& catalogue, const CatalogQuery& query);

/// Loads the catalogue and answers the query. Fails with the database error.
Result<std::vector<PackSummary>> query_catalog(LockedDatabase& db, const CatalogQuery& query);

/// The same answer as a JSON array, copied from the summaries the catalogue
/// keeps written, into a text from `texts` when given. Fails with the database error.
Result<WrittenJson> query_catalog_json(LockedDatabase& db, const CatalogQuery& query, AnswerTexts* texts = nullptr);

}  // namespace tamber
