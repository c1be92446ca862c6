/*
 * Prepares real folders on disk: a renamed copy of a built-in pack, and an application data folder
 * with its folders identified.
 */
#include "support/pack_folders.h"

#include <gtest/gtest.h>

#include "app/builtin_pack_files.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "manifest/manifest_writer.h"
#include "store/app_paths.h"
#include "support/temp_dir.h"

namespace tamber::testing {

PackFolder lay_out_test_pack(const std::filesystem::path& parent, const std::string& id) {
  auto document = read_seed_file(builtin_catalogue_document());
  EXPECT_TRUE(document);
  // Takes a copy of each seed, because the id is changed below.
  for (PackSeed seed : document->packs) {
    if (seed.manifest.id != kImagePackId) continue;
    const std::string builtin_id = seed.manifest.id;
    auto laid_out = lay_out_builtin_pack(parent, seed);
    EXPECT_TRUE(laid_out) << debug_string(laid_out.error());
    const std::filesystem::path folder = parent / id;
    // The pack is laid out under its built-in id, so the folder is renamed afterwards, unless the
    // test asked for that very id.
    if (builtin_id != id) std::filesystem::rename(parent / builtin_id, folder);
    seed.manifest.id = id;
    // Replaces the manifest that still has the built-in id, so the one on disk and the returned
    // one agree.
    write_file(folder / "manifest.json", serialize_pack_manifest_pretty(seed.manifest));
    return PackFolder{folder, seed.manifest};
  }
  ADD_FAILURE() << "the built-in image pack is missing";
  return {};
}

OwnFolders made_own_folders(const std::filesystem::path& root) {
  const AppPaths paths = AppPaths::under(root);
  EXPECT_TRUE(create_app_folders(paths));
  auto own = identify_own_folders(paths);
  EXPECT_TRUE(own);
  return own ? *own : OwnFolders{};
}

}  // namespace tamber::testing
