/*
 * Clones the built-in packs in turn into a database under a new temporary folder. The state is
 * opened first, then the creators and packs are written in one transaction, so a run has all its
 * rows or aborts. Varied values come from the pack's index, not from chance, so equal counts give
 * equal listings. The returned object owns both the state and the folder.
 */
#include "catalogue_packs.h"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"

namespace tamber::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCategories[] = {"minimal", "gaming", "developer", "sciFi", "cozy", "dark", "retro",
                                            "interactive"};

}  // namespace

CataloguePacks::~CataloguePacks() {
  // The state goes first, so it no longer holds the database when its folder is deleted; the error
  // code keeps a failed removal from throwing out of the destructor.
  state.reset();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

std::unique_ptr<CataloguePacks> make_catalogue_packs(int pack_count) {
  auto packs = std::make_unique<CataloguePacks>();
  std::string pattern = (fs::temp_directory_path() / "tamber-host-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  packs->root = pattern;
  const AppPaths paths = AppPaths::under(packs->root);
  if (!create_app_folders(paths)) std::abort();
  auto state = open_app_state(paths);
  if (!state) std::abort();
  packs->state = std::move(*state);

  auto seeds = read_seed_file(builtin_catalogue_document());
  if (!seeds) std::abort();
  auto connection = packs->state->db.lock();
  auto transaction = connection->begin();
  if (!transaction) std::abort();
  for (const auto& creator : seeds->creators) {
    if (!upsert_creator(*connection, {creator.id, creator.name, creator.bio, creator.url, creator.joined_at, 0}))
      std::abort();
  }
  for (int i = 0; i < pack_count; ++i) {
    const PackSeed& seed = seeds->packs[static_cast<std::size_t>(i) % seeds->packs.size()];
    PackManifest manifest = seed.manifest;
    manifest.id = fmt::format("{}-{}", seed.manifest.id, i);
    manifest.name = fmt::format("{} {}", seed.manifest.name, i);
    PackListing listing = seed.listing;
    // 7919 shares no factor with 100000, so the first 100,000 packs get distinct counts: pack 13
    // gets 102947 % 100000 = 2947.
    listing.download_count = static_cast<std::uint32_t>((i * 7919) % 100000);
    listing.rating_average = static_cast<float>(i % 50) / 10.0f;
    listing.rating_count = static_cast<std::uint32_t>(i % 997);
    // Days stop at 28, which every month has.
    listing.published_at = fmt::format("2025-{:02}-{:02}T10:00:00.000Z", i % 12 + 1, i % 28 + 1);
    // The second category moves on after eight packs: pack 8 gets minimal and gaming, pack 0
    // minimal twice.
    listing.categories = {std::string(kCategories[i % 8]), std::string(kCategories[(i / 8) % 8])};
    const fs::path folder = paths.imported / manifest.id;
    // Every fourth pack gets a thumbnail file here; the others keep the seed's thumbnail value.
    if (i % 4 == 0) {
      manifest.thumbnail = "preview/thumb.png";
      fs::create_directories(folder / "preview");
      std::ofstream(folder / "preview/thumb.png") << "png";
    }
    if (!upsert_pack(*connection, manifest, listing, PackOrigin::Imported, folder, ValidationState::Valid))
      std::abort();
  }
  if (!transaction->commit()) std::abort();
  return packs;
}

}  // namespace tamber::bench
