/*
 * Turns pack listings and their version entries into JSON and back. Two constant field tables tie
 * each key to a member, and the json_record overloads hand them to the generic reader and writer,
 * so both directions share one set of keys. The last two functions write a single member into an
 * object that the caller has open.
 */
#include "catalogue/pack_listing.h"

#include "json/reader.h"
#include "manifest/manifest_writer.h"

namespace tamber {
namespace {

// An entry that lacks one of these keys fails the read of the whole listing around it;
// read_pack_row then gives the pack a default listing.
constexpr auto kVersionEntryFields = json_fields<VersionEntry>({
    json_field<&VersionEntry::version>("version", Presence::Required),
    json_field<&VersionEntry::date>("date", Presence::Required),
    json_field<&VersionEntry::notes>("notes", Presence::Required),
});

constexpr auto kListingFields = json_fields<PackListing>({
    json_field<&PackListing::categories>("categories", Presence::Default),
    json_field<&PackListing::rating_average>("ratingAverage", Presence::Default),
    json_field<&PackListing::rating_count>("ratingCount", Presence::Default),
    json_field<&PackListing::download_count>("downloadCount", Presence::Default),
    json_field<&PackListing::featured>("featured", Presence::Default),
    json_field<&PackListing::staff_pick>("staffPick", Presence::Default),
    json_field<&PackListing::published_at>("publishedAt", Presence::Default),
    json_field<&PackListing::updated_at>("updatedAt", Presence::Default),
    json_field<&PackListing::size_bytes>("sizeBytes", Presence::Default),
    // Absent and null both mean no tagline; written as null so every key is present.
    json_field<&PackListing::tagline>("tagline", Presence::Optional, Omit::Never),
    json_field<&PackListing::version_history>("versionHistory", Presence::Default),
    json_field<&PackListing::screenshots>("screenshots", Presence::Default),
});

}  // namespace

const JsonRecord<VersionEntry>& json_record(std::type_identity<VersionEntry>) {
  // Static, so the returned reference stays valid for the whole run of the program.
  static constexpr JsonRecord<VersionEntry> record{"VersionEntry", kVersionEntryFields};
  return record;
}

const JsonRecord<PackListing>& json_record(std::type_identity<PackListing>) {
  static constexpr JsonRecord<PackListing> record{"PackListing", kListingFields};
  return record;
}

JsonRead<PackListing> parse_pack_listing(std::string_view text) { return read_json_text<PackListing>(text); }

std::string serialize_pack_listing(const PackListing& listing) { return write_json_text(listing); }

void serialize_version_history(JsonWriter& writer, const std::vector<VersionEntry>& history) {
  writer.key("versionHistory");
  JsonCodec<std::vector<VersionEntry>>::write(writer, history);
}

void serialize_screenshots(JsonWriter& writer, const std::vector<ArtworkSpec>& screenshots) {
  writer.key("screenshots");
  writer.begin_array();
  // Each artwork goes through the manifest's own writer; an empty list still gives the key, with
  // an empty array.
  for (const ArtworkSpec& artwork : screenshots) serialize_artwork_spec(writer, artwork);
  writer.end_array();
}

}  // namespace tamber
