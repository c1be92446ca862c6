#include "app/builtin_seeding.h"

#include <exception>
#include <future>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/early_pack_sounds.h"
#include "audio/tone_synth.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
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

// The file side of seeding one pack: its folder laid out, inventoried and
// validated. Needs no database.
struct LaidOutPack {
  ValidationReport report;
  PackListing listing;  // with the folder's size when the catalogue gives none
};

Result<LaidOutPack> lay_out_pack(const AppState& state, const PackSeed& seed, const BuiltinFileWriter& write,
                                 BuiltinSoundRecord& sounds, EarlyPackSounds& early) {
  TRY_VOID(lay_out_builtin_pack(state.paths.bundled, seed, write, &sounds,
                                [&early](std::string_view pack_id) { return early.take(pack_id); }));
  const PackInventory inventory = inventory_pack_folder(state.paths.bundled / seed.manifest.id);
  LaidOutPack laid_out{validate_manifest(seed.manifest, inventory, *state.clock), seed.listing};
  if (laid_out.listing.size_bytes == 0) laid_out.listing.size_bytes = inventory_total_size(inventory);
  return laid_out;
}

// The database side: the row and the report. The lock is held only for the
// row's write, never while files are written.
Result<ValidationReport> store_pack(AppState& state, const PackSeed& seed, LaidOutPack laid_out) {
  {
    auto conn = state.db.lock();
    TRY_VOID(upsert_pack(*conn, seed.manifest, laid_out.listing, PackOrigin::Bundled,
                         state.paths.bundled / seed.manifest.id, derive_validation_state(laid_out.report)));
  }
  TRY_VOID(store_validation_report(state, seed.manifest.id, ValidationSubject::BundledSeed, laid_out.report));
  return std::move(laid_out.report);
}

// Lays the packs out in order on one worker thread while this thread stores
// each pack as soon as it is ready, so the files of a pack are written and
// checked beside the database writes of the one before. Every file is still
// written by one thread at a time and every row in catalogue order.
class PackLayoutLine {
 public:
  PackLayoutLine(const AppState& state, const std::vector<PackSeed>& packs, const BuiltinFileWriter& write,
                 BuiltinSoundRecord& sounds, EarlyPackSounds& early)
      : state_(state), packs_(packs), write_(write), sounds_(sounds), early_(early) {
    std::vector<std::promise<Result<LaidOutPack>>> promises(packs.size());
    for (auto& promise : promises) ready_.push_back(promise.get_future());
    try {
      worker_ = std::jthread([this, promises = std::move(promises)](std::stop_token stop) mutable {
        for (std::size_t i = 0; i < promises.size(); ++i) {
          if (stop.stop_requested()) return;
          try {
            promises[i].set_value(lay_out_pack(state_, packs_[i], write_, sounds_, early_));
          } catch (...) {
            promises[i].set_exception(std::current_exception());
          }
        }
      });
    } catch (const std::system_error&) {
      ready_.clear();  // no worker: each pack is laid out when it is taken
    }
  }

  /// Pack i, laid out; taken once each, in order.
  Result<LaidOutPack> take(std::size_t i) {
    if (ready_.empty()) return lay_out_pack(state_, packs_[i], write_, sounds_, early_);
    return ready_[i].get();
  }

 private:
  const AppState& state_;
  const std::vector<PackSeed>& packs_;
  const BuiltinFileWriter& write_;
  BuiltinSoundRecord& sounds_;
  EarlyPackSounds& early_;
  std::vector<std::future<Result<LaidOutPack>>> ready_;
  std::jthread worker_;  // last, so it stops before the rest goes
};

// Sounds the record knows nothing of (a new data folder, another build) will
// have to be made, and making them is the longest part of a first start.
std::vector<std::string> sounds_to_make(const std::vector<PackSeed>& packs, const BuiltinSoundRecord& sounds) {
  std::vector<std::string> unknown;
  for (const PackSeed& pack : packs) {
    const std::string& id = pack.manifest.id;
    if (has_sound_scheme(pack.manifest) && !sounds.knows(id, sound_pitch_factor(id))) unknown.push_back(id);
  }
  return unknown;
}

}  // namespace

BuiltinSeedingStart begin_builtin_seeding(const std::filesystem::path& db_folder, std::string_view document) {
  auto seed = read_document(document);
  BuiltinSoundRecord sounds = BuiltinSoundRecord::load(builtin_sound_record_file(db_folder));
  EarlyPackSounds early(seed ? sounds_to_make(seed->packs, sounds) : std::vector<std::string>{});
  return BuiltinSeedingStart{std::move(seed), std::move(sounds), std::move(early)};
}

SeedingSummary seed_builtin_catalog(AppState& state, std::string_view document, const BuiltinFileWriter& write) {
  BuiltinSeedingStart begun = begin_builtin_seeding(state.paths.db, document);
  return seed_builtin_catalog(state, begun, write);
}

SeedingSummary seed_builtin_catalog(AppState& state, BuiltinSeedingStart& begun, const BuiltinFileWriter& write) {
  SeedingSummary summary;
  const auto& seed = begun.seed;
  if (!seed) {
    log_app_error(state.logger, LogScope::Startup, seed.error());
    return summary;
  }
  BuiltinSoundRecord& sounds = begun.sounds;

  auto creators = write_creators(state, seed->creators);
  if (!creators) {
    log_app_error(state.logger, LogScope::Startup, creators.error());
    return summary;
  }
  summary.creators = *creators;

  {
    PackLayoutLine layouts(state, seed->packs, write, sounds, begun.early);
    for (std::size_t i = 0; i < seed->packs.size(); ++i) {
      const PackSeed& pack = seed->packs[i];
      auto laid_out = layouts.take(i);
      auto report = laid_out ? store_pack(state, pack, std::move(*laid_out))
                             : Result<ValidationReport>(std::unexpected(std::move(laid_out.error())));
      if (!report) {
        summary.notes.push_back(fmt::format("{}: {}", pack.manifest.id, report.error().message));
        continue;
      }
      ++summary.packs;
      if (!report->valid) summary.notes.push_back(pack.manifest.id);
    }
  }
  sounds.save(builtin_sound_record_file(state.paths.db));  // the layout line has finished with the record

  log_info(state.logger, LogScope::Startup,
           fmt::format("Seeded {} packs from {} creators.", summary.packs, summary.creators));
  for (const std::string& note : summary.notes) {
    write_log_entry(state.logger, LogLevel::Warn, LogScope::Startup, "A bundled pack did not validate cleanly.", note);
  }
  return summary;
}

}  // namespace tamber
