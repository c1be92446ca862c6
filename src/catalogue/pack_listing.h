// A pack's listing: the catalogue facts that are not part of its manifest
// (categories, rating, downloads, editorial flags, dates, size, tagline, version
// history and screenshot artwork). Kept as compact JSON in `packs.listing_json`;
// built-in packs bring theirs in the built-in catalogue, imported and created
// packs get a fresh one when they are registered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/read_error.h"
#include "json/record.h"
#include "manifest/model.h"

namespace tamber {

/// One release; all three keys are required when read.
struct VersionEntry {
  std::string version;
  std::string date;
  std::string notes;

  friend bool operator==(const VersionEntry&, const VersionEntry&) = default;
};

/// Every key is optional when read and takes the default below; every key is
/// always written, `tagline` as null when absent.
struct PackListing {
  std::vector<std::string> categories;
  float rating_average = 0;
  std::uint32_t rating_count = 0;
  std::uint32_t download_count = 0;
  bool featured = false;
  bool staff_pick = false;
  std::string published_at;
  std::string updated_at;
  std::uint64_t size_bytes = 0;
  std::optional<std::string> tagline;
  std::vector<VersionEntry> version_history;  // newest first in the built-in data
  std::vector<ArtworkSpec> screenshots;

  friend bool operator==(const PackListing&, const PackListing&) = default;
};

const JsonRecord<VersionEntry>& json_record(std::type_identity<VersionEntry>);
const JsonRecord<PackListing>& json_record(std::type_identity<PackListing>);

/// Reads a listing; "{}" gives the default listing. Unknown keys are skipped,
/// a repeated key or a value of the wrong type refuses the whole listing.
JsonRead<PackListing> parse_pack_listing(std::string_view text);

/// The compact JSON text, with the twelve keys in their fixed order.
std::string serialize_pack_listing(const PackListing& listing);

/// The member "versionHistory" with its entries, inside an object the caller writes.
void serialize_version_history(JsonWriter& writer, const std::vector<VersionEntry>& history);
/// The member "screenshots" with its artwork objects, inside an object the caller writes.
void serialize_screenshots(JsonWriter& writer, const std::vector<ArtworkSpec>& screenshots);

}  // namespace tamber
