/*
 * Gathers the category ids of all packs from a catalogue snapshot into one sorted list without
 * repeats.
 */
#include "catalogue/catalogue_categories.h"

#include <algorithm>

namespace tamber {

std::vector<std::string> catalogue_categories_of(const LoadedCatalogue& catalogue) {
  std::vector<std::string> categories;
  for (const PackRecord& record : catalogue.records) {
    categories.insert(categories.end(), record.listing.categories.begin(), record.listing.categories.end());
  }
  // std::string compares as unsigned bytes, the order the page expects.
  std::sort(categories.begin(), categories.end());
  // Unique drops only adjacent equals, hence the sort first: b, a, b becomes a, b, b, then a, b.
  categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
  return categories;
}

Result<std::vector<std::string>> list_catalogue_categories(LockedDatabase& db) {
  // Holding the snapshot makes a later change build a copy, so the records stay put after
  // load_catalogue releases the lock.
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return catalogue_categories_of(*catalogue);
}

}  // namespace tamber
