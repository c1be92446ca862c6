/*
 * Binds the seed structs to their JSON keys and reads a whole catalogue document in one call.
 * read_seed_file asks the JSON reader for a SeedFile; the json_record overloads tie each struct to
 * its field list.
 */
#include "catalogue/builtin_catalogue.h"

#include "json/reader.h"

namespace tamber {
namespace {

// Only bio and url may be absent, matching their std::optional members; a creator lacking another
// key fails the reading.
constexpr auto kCreatorSeedFields = json_fields<CreatorSeed>({
    json_field<&CreatorSeed::id>("id", Presence::Required),
    json_field<&CreatorSeed::name>("name", Presence::Required),
    json_field<&CreatorSeed::bio>("bio", Presence::Optional),
    json_field<&CreatorSeed::url>("url", Presence::Optional),
    json_field<&CreatorSeed::joined_at>("joinedAt", Presence::Required),
});

constexpr auto kPackSeedFields = json_fields<PackSeed>({
    json_field<&PackSeed::manifest>("manifest", Presence::Required),
    json_field<&PackSeed::listing>("listing", Presence::Required),
});

constexpr auto kSeedFileFields = json_fields<SeedFile>({
    json_field<&SeedFile::creators>("creators", Presence::Required),
    json_field<&SeedFile::packs>("packs", Presence::Required),
});

}  // namespace

const JsonRecord<CreatorSeed>& json_record(std::type_identity<CreatorSeed>) {
  // Static storage keeps the returned reference valid after the call, here and in the two
  // overloads below.
  static constexpr JsonRecord<CreatorSeed> record{"CreatorSeed", kCreatorSeedFields};
  return record;
}

const JsonRecord<PackSeed>& json_record(std::type_identity<PackSeed>) {
  static constexpr JsonRecord<PackSeed> record{"PackSeed", kPackSeedFields};
  return record;
}

const JsonRecord<SeedFile>& json_record(std::type_identity<SeedFile>) {
  static constexpr JsonRecord<SeedFile> record{"SeedFile", kSeedFileFields};
  return record;
}

JsonRead<SeedFile> read_seed_file(std::string_view text) { return read_json_text<SeedFile>(text); }

}  // namespace tamber
