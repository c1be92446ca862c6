/*
 * Checks that catalogue_categories_of merges the category lists of a catalogue's packs into one
 * list without repeats, sorted by byte value.
 */
#include "catalogue/catalogue_categories.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace tamber {
namespace {

using Texts = std::vector<std::string>;

LoadedCatalogue with_categories(std::vector<Texts> per_pack) {
  LoadedCatalogue catalogue;
  for (std::size_t i = 0; i < per_pack.size(); ++i) {
    PackRecord record = testing::pack_record("p" + std::to_string(i));
    record.listing.categories = per_pack[i];
    catalogue.records.push_back(record);
  }
  return catalogue;
}

TEST(CatalogueCategories, ListsEachIdOnceInByteOrder) {
  EXPECT_EQ(catalogue_categories_of(with_categories({})), Texts{});
  // Capitals sort before small letters by byte, so "Zen" leads; "re" comes before "retro", which
  // two packs share but which appears once.
  EXPECT_EQ(catalogue_categories_of(with_categories({{"retro", "sciFi"}, {"cozy", "retro"}, {"Zen"}, {"re"}})),
            (Texts{"Zen", "cozy", "re", "retro", "sciFi"}));
}

}  // namespace
}  // namespace tamber
