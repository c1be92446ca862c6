#include "app/builtin_seeding.h"

#include "app/early_pack_sounds.h"
#include "audio/tone_synth.h"

#include <fmt/format.h>

#include "catalogue/builtin_catalogue.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "manifest/validate/report_store.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"

namespace tamber {
namespace {

Result<SeedFile> read_document(std::string_view document) {
  auto seed = read_seed_file(document);
  if (!seed) {
    return fail(with_error_detail(
        new_app_error(ErrorCode::Internal, "The bundled pack catalogue could not be read. This is a bug in Tamber."),
        seed.error().full_text()));
  }
  return std::move(*seed);
}

// Under one hold of the lock, so the creators are all there before any pack.
Result<std::size_t> write_creators(AppState& state, const std::vector<CreatorSeed>& creators) {
  auto conn = state.db.lock();
  std::size_t written = 0;
  for (const CreatorSeed& creator : creators) {
    TRY_VOID(upsert_creator(*conn, CreatorSummary{creator.id, creator.name, creator.bio, creator.url,
                                                  creator.joined_at, 0}));
    ++written;
  }
  return written;
}

// Lays out, inventories, validates and stores one pack; answers its report.
// The lock is held only for the row's write: never while files are written.
Result<ValidationReport> seed_pack(AppState& state, const PackSeed& seed, const BuiltinFileWriter& write,
                                   BuiltinSoundRecord& sounds, EarlyPackSounds& early) {
  TRY_VOID(lay_out_builtin_pack(state.paths.bundled, seed, write, &sounds,
                                [&early](std::string_view pack_id) { return early.take(pack_id); }));
  const std::filesystem::path folder = state.paths.bundled / seed.manifest.id;
  const PackInventory inventory = inventory_pack_folder(folder);
  ValidationReport report = validate_manifest(seed.manifest, inventory, *state.clock);

  PackListing listing = seed.listing;
  if (listing.size_bytes == 0) listing.size_bytes = inventory_total_size(inventory);
  {
    auto conn = state.db.lock();
    TRY_VOID(upsert_pack(*conn, seed.manifest, listing, PackOrigin::Bundled, folder,
                         derive_validation_state(report)));
  }
  TRY_VOID(store_validation_report(state, seed.manifest.id, ValidationSubject::BundledSeed, report));
  return report;
}

}  // namespace

SeedingSummary seed_builtin_catalog(AppState& state, std::string_view document, const BuiltinFileWriter& write) {
  SeedingSummary summary;
  auto seed = read_document(document);
  if (!seed) {
    log_app_error(state.logger, LogScope::Startup, seed.error());
    return summary;
  }
  const std::filesystem::path record_file = builtin_sound_record_file(state.paths.db);
  BuiltinSoundRecord sounds = BuiltinSoundRecord::load(record_file);
  // Sounds the record knows nothing of (a new data folder, another build) will
  // have to be made: that starts now, beside the creators and the other packs.
  std::vector<std::string> unknown;
  for (const PackSeed& pack : seed->packs) {
    const std::string& id = pack.manifest.id;
    if (has_sound_scheme(pack.manifest) && !sounds.knows(id, sound_pitch_factor(id))) unknown.push_back(id);
  }
  EarlyPackSounds early(unknown);

  auto creators = write_creators(state, seed->creators);
  if (!creators) {
    log_app_error(state.logger, LogScope::Startup, creators.error());
    return summary;
  }
  summary.creators = *creators;

  for (const PackSeed& pack : seed->packs) {
    auto report = seed_pack(state, pack, write, sounds, early);
    if (!report) {
      summary.notes.push_back(fmt::format("{}: {}", pack.manifest.id, report.error().message));
      continue;
    }
    ++summary.packs;
    if (!report->valid) summary.notes.push_back(pack.manifest.id);
  }
  sounds.save(record_file);

  log_info(state.logger, LogScope::Startup,
           fmt::format("Seeded {} packs from {} creators.", summary.packs, summary.creators));
  for (const std::string& note : summary.notes) {
    write_log_entry(state.logger, LogLevel::Warn, LogScope::Startup, "A bundled pack did not validate cleanly.", note);
  }
  return summary;
}

}  // namespace tamber
