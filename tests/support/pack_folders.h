// A real pack folder for tests that read or write whole packs: the built-in
// pack with images, laid out under a folder of the test's choice and renamed.
#pragma once

#include <filesystem>
#include <string>

#include "manifest/model.h"
#include "safety/own_folders.h"

namespace tamber::testing {

struct PackFolder {
  std::filesystem::path folder;
  PackManifest manifest;
};

/// The built-in image pack laid out as `parent`/`id`, its manifest (in the
/// folder too) carrying `id`; fails the test on an error.
PackFolder lay_out_test_pack(const std::filesystem::path& parent, const std::string& id);

/// Makes the fourteen folders of a data folder at `root` and answers them as
/// a start would find them.
OwnFolders made_own_folders(const std::filesystem::path& root);

}  // namespace tamber::testing
