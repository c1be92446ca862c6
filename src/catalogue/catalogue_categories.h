// The category ids that the packs of the catalogue use, for the category chips
// of the Search page: every id once, in ascending byte order (capitals before
// small letters), whether or not Discover has a section for it.
#pragma once

#include <string>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "core/result.h"
#include "state/app_state.h"

namespace tamber {

/// The distinct categories of every pack, ascending by bytes.
std::vector<std::string> catalogue_categories_of(const LoadedCatalogue& catalogue);

/// Loads the catalogue and lists its categories. Fails with the database error.
Result<std::vector<std::string>> list_catalogue_categories(LockedDatabase& db);

}  // namespace tamber
