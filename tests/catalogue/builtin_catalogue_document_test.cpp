/*
 * Holds the built-in catalogue document equal, byte for byte, to catalogue/catalogue.json in the
 * source tree.
 */
#include "catalogue/builtin_catalogue_document.h"

#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

TEST(BuiltinCatalogueDocument, IsTheCommittedFileByteForByte) {
  const std::string committed = testing::read_file(std::string(TAMBER_SOURCE_DIR) + "/catalogue/catalogue.json");
  // Two empty texts would otherwise compare equal.
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(builtin_catalogue_document(), committed);
}

}  // namespace
}  // namespace tamber
