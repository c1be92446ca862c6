// The built-in catalogue as the seeding reads it: the creators and packs every
// installation starts with, each pack a complete manifest with its listing.
// Keys other than `creators` and `packs` (the document's "$comment") are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/pack_listing.h"
#include "json/read_error.h"
#include "json/record.h"
#include "manifest/model.h"

namespace tamber {

struct CreatorSeed {
  std::string id;
  std::string name;
  std::optional<std::string> bio;
  std::optional<std::string> url;
  std::string joined_at;
};

struct PackSeed {
  PackManifest manifest;
  PackListing listing;
};

struct SeedFile {
  std::vector<CreatorSeed> creators;  // in the order they are written
  std::vector<PackSeed> packs;        // in the order they are seeded
};

const JsonRecord<CreatorSeed>& json_record(std::type_identity<CreatorSeed>);
const JsonRecord<PackSeed>& json_record(std::type_identity<PackSeed>);
const JsonRecord<SeedFile>& json_record(std::type_identity<SeedFile>);

/// Reads a catalogue document; one unreadable creator, manifest or listing
/// makes the whole document unreadable.
JsonRead<SeedFile> read_seed_file(std::string_view text);

}  // namespace tamber
