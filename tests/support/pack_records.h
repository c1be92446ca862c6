// Catalogue packs built in the test: a record with plain defaults that a test
// changes where it matters, and storing such records in a test state's
// database (creator first, as the foreign key wants).
#pragma once

#include <string>

#include "catalogue/pack_record.h"
#include "store/app_state.h"

namespace tamber::testing {

/// A Windows pack named after its id, by creator "studio", with one wallpaper
/// component, no categories or tags and a zero listing; no install folder.
PackRecord pack_record(std::string id);

/// A component of the type with a generated id.
PackComponent component_of(ComponentType type, std::string id = {});

/// Writes the record's creator and then the pack (origin, listing, folder and
/// validation state as the record says); fails the test on an error.
void store_pack(AppState& state, const PackRecord& record);

}  // namespace tamber::testing
