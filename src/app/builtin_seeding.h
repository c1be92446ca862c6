// Seeding the built-in catalogue at every start: the creators, then each
// built-in pack with its folder laid out, inventoried, validated, stored as
// "bundled" and its report kept. Nothing here can stop the start: what goes
// wrong is logged (scope "startup") and the catalogue keeps what earlier starts
// stored for a pack that could not be seeded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/builtin_pack_files.h"
#include "app/early_pack_sounds.h"
#include "state/app_state.h"

namespace tamber {

/// What one seeding did; the log lines say the same.
struct SeedingSummary {
  std::size_t packs = 0;           // packs for which every step succeeded
  std::size_t creators = 0;        // creators written
  std::vector<std::string> notes;  // one per pack that failed or did not validate
};

/// A start's seeding, begun before the database opens: the catalogue document
/// read, the sound record loaded, and the sounds the record knows nothing of
/// (all of them in a new data folder) being made on workers beside the rest.
struct BuiltinSeedingStart {
  Result<SeedFile> seed;
  BuiltinSoundRecord sounds;
  EarlyPackSounds early;
};

/// Begins seeding `document` into the data folder whose `db` folder is `db_folder`.
BuiltinSeedingStart begin_builtin_seeding(const std::filesystem::path& db_folder, std::string_view document);

/// Seeds the begun catalogue into the state's database and the built-in packs'
/// folder, then logs "Seeded {n} packs from {m} creators." and one warning per
/// note. An unreadable document or a creator that cannot be written is logged
/// as an error instead, and no pack is seeded. Takes the database lock only
/// around its own writes.
SeedingSummary seed_builtin_catalog(AppState& state, BuiltinSeedingStart& begun,
                                    const BuiltinFileWriter& write = write_file_if_changed);
/// Begins and seeds `document` in one go.
SeedingSummary seed_builtin_catalog(AppState& state, std::string_view document,
                                    const BuiltinFileWriter& write = write_file_if_changed);

}  // namespace tamber
