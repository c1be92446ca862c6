// Catalogue packs built in the test: a record with plain defaults that a test
// changes where it matters, and storing such records in a test state's
// database (creator first, as the foreign key wants).
#pragma once

#include <string>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "catalogue/pack_record.h"
#include "catalogue/pack_summary.h"
#include "state/app_state.h"

namespace tamber::testing {

/// A Windows pack named after its id, by creator "studio", with one wallpaper
/// component, no categories or tags and a zero listing; no install folder.
PackRecord pack_record(std::string id);

/// A component of the type with a generated id.
PackComponent component_of(ComponentType type, std::string id = {});

/// An artwork told apart from others by its seed alone.
ArtworkSpec artwork_with_seed(std::uint32_t seed);

/// The records as one command would load them, with their creator counts and
/// empty id sets.
LoadedCatalogue catalogue_of(std::vector<PackRecord> records);

/// The ids of the summaries, in order.
std::vector<std::string> ids_of(const std::vector<PackSummary>& summaries);

/// Writes the record's creator and then the pack (origin, listing, folder and
/// validation state as the record says); fails the test on an error.
void store_pack(AppState& state, const PackRecord& record);

}  // namespace tamber::testing
