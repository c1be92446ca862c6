// CatalogQuery: what the page asks of the catalogue search (`catalog_search`'s
// `query` argument). Every key may be left out and takes its default; keys not
// listed here are ignored; a value of another JSON kind, a list element of
// another kind or an unknown platform or origin name fails the reading. Null
// stands for "none" only for `search`, `sort` and `limit`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/pack_record.h"
#include "json/record.h"
#include "manifest/words.h"

namespace tamber {

struct CatalogQuery {
  std::optional<std::string> search;
  std::vector<std::string> categories;
  std::vector<std::string> tags;
  std::vector<Platform> platforms;
  bool interactive_only = false;
  std::optional<std::string> sort;  // a sort key's name; which names sort how is the query's business
  std::vector<PackOrigin> origins;
  bool only_favorites = false;
  bool only_installed = false;
  std::optional<std::uint32_t> limit;

  friend bool operator==(const CatalogQuery&, const CatalogQuery&) = default;
};
const JsonRecord<CatalogQuery>& json_record(std::type_identity<CatalogQuery>);

}  // namespace tamber
