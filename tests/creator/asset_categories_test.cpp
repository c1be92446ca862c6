/*
 * Pins the list of asset categories and its JSON form; the order of categories, and of extensions
 * within each, is part of what is compared.
 */
#include "creator/asset_categories.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(AssetCategories, AnswerTheFiveCategoriesInOrder) {
  const std::vector<AssetCategory> expected{
      {"wallpapers", "shared/wallpapers", {"png", "jpg", "jpeg", "webp", "bmp", "svg"}, "32.0 MB"},
      {"icons", "shared/icons", {"ico", "png", "jpg", "jpeg", "webp", "bmp", "svg"}, "32.0 MB"},
      {"sounds", "shared/sounds", {"wav", "ogg"}, "16.0 MB"},
      {"fonts", "shared/fonts", {"ttf", "otf", "woff2"}, "8.0 MB"},
      {"cursors", "windows/cursors", {"cur", "ani"}, "1.0 MB"},
  };
  EXPECT_EQ(creator_asset_categories(), expected);
}

TEST(AssetCategories, WriteTheirKeysInOrder) {
  // Compared as text and not as parsed JSON, since parsing would hide a change in key order.
  EXPECT_EQ(write_json_text(creator_asset_categories().back()),
            R"({"id":"cursors","folder":"windows/cursors","acceptedExtensions":["cur","ani"],"maxSizeDisplay":"1.0 MB"})");
}

}  // namespace
}  // namespace tamber
