#include "catalogue/builtin_catalogue_document.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(BuiltinCatalogueDocument, IsTheCommittedFileByteForByte) {
  std::ifstream in(std::string(TAMBER_SOURCE_DIR) + "/catalogue/catalogue.json", std::ios::binary);
  const std::string committed(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(builtin_catalogue_document(), committed);
}

}  // namespace
}  // namespace tamber
