/*
 * Builds catalogue records in memory and writes them to a test database. Tests usually take
 * pack_record, change a few fields, then either pass records to catalogue_of or save them with
 * store_pack.
 */
#include "support/pack_records.h"

#include <gtest/gtest.h>

#include "catalogue/creators.h"

namespace tamber::testing {

PackComponent component_of(ComponentType type, std::string id) {
  PackComponent component;
  // Without an id the type's JSON word is used, so two such components of one type share an id;
  // give ids when a pack holds both.
  component.id = id.empty() ? std::string(json_word(type)) : std::move(id);
  component.type = type;
  return component;
}

PackRecord pack_record(std::string id) {
  PackRecord record;
  record.id = id;
  record.origin = PackOrigin::Imported;
  record.manifest.schema_version = 1;
  record.manifest.id = id;
  record.manifest.name = id;
  record.manifest.version = "1.0.0";
  record.manifest.description = "A pack for tests.";
  record.manifest.author = PackAuthor{"studio", "Studio", std::nullopt, std::nullopt};
  record.manifest.license = "Tamber Standard License";
  record.manifest.supported_platforms = {Platform::Windows};
  record.manifest.minimum_app_version = "0.1.0";
  record.manifest.components = {component_of(ComponentType::Wallpaper)};
  record.validation_state = ValidationState::Valid;
  record.creator = CreatorSummary{"studio", "Studio", std::nullopt, std::nullopt, "2025-01-01T09:00:00.000Z", 0};
  return record;
}

ArtworkSpec artwork_with_seed(std::uint32_t seed) {
  ArtworkSpec artwork;
  artwork.seed = seed;
  return artwork;
}

LoadedCatalogue catalogue_of(std::vector<PackRecord> records) {
  LoadedCatalogue catalogue;
  catalogue.records = std::move(records);
  // Counts from catalogue.records because the parameter was moved from on the line above.
  catalogue.creator_counts = count_packs_by_creator(catalogue.records);
  return catalogue;
}

std::vector<std::string> ids_of(const std::vector<PackSummary>& summaries) {
  std::vector<std::string> ids;
  for (const auto& summary : summaries) ids.push_back(summary.id);
  return ids;
}

void store_pack(AppState& state, const PackRecord& record) {
  auto conn = state.db.lock();
  auto creator = upsert_creator(*conn, record.creator);
  ASSERT_TRUE(creator) << debug_string(creator.error());
  PackManifest manifest = record.manifest;
  // The stored author is taken from the creator just written, so a test that changes only
  // record.creator still gets a pack that refers to an existing row.
  manifest.author.id = record.creator.id;
  manifest.author.name = record.creator.name;
  auto stored = upsert_pack(*conn, manifest, record.listing, record.origin, record.install_dir.value_or(""),
                            record.validation_state);
  ASSERT_TRUE(stored) << debug_string(stored.error());
  // upsert_pack is given an empty string for a missing folder, so a second statement sets the
  // column to NULL, which keeps "no folder" apart from an empty path.
  if (!record.install_dir) {
    auto statement = conn->prepare("UPDATE packs SET install_dir = NULL WHERE id = ?1");
    ASSERT_TRUE(statement);
    statement->bind_all(record.id);
    ASSERT_TRUE(statement->run());
  }
}

}  // namespace tamber::testing
