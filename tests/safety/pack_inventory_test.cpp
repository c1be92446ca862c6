#include "safety/pack_inventory.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TEST(PackInventory, MissingEmptyAndFolderOnlyPacksAreEmpty) {
  TempFolder temp;
  EXPECT_TRUE(inventory_pack_folder(temp.path() / "missing").empty());
  EXPECT_TRUE(inventory_pack_folder(temp.path()).empty());
  fs::create_directories(temp.path() / "shared/wallpapers/empty");
  EXPECT_TRUE(inventory_pack_folder(temp.path()).empty());
  const fs::path file = temp.write("shared/a.png", "x");
  EXPECT_TRUE(inventory_pack_folder(file).empty());
}

TEST(PackInventory, ListsFilesUnderNormalPathsInByteOrder) {
  TempFolder temp;
  temp.write("manifest.json", "{}");
  temp.write("metadata/a.md", "abc");
  temp.write("Preview/a.png", "12345");
  temp.write("shared/empty.png");
  temp.write("shared/sounds/chime.wav", std::string(1000, 'w'));
  const PackInventory expected{{"Preview/a.png", 5},
                               {"manifest.json", 2},
                               {"metadata/a.md", 3},
                               {"shared/empty.png", 0},
                               {"shared/sounds/chime.wav", 1000}};
  const PackInventory inventory = inventory_pack_folder(temp.path());
  EXPECT_EQ(inventory, expected);
  EXPECT_EQ(inventory_total_size(inventory), 1010u);
}

TEST(PackInventory, DropsFilesDeeperThanEightSegments) {
  TempFolder temp;
  temp.write("a/b/c/d/e/f/g/h.png", "eight");
  temp.write("a/b/c/d/e/f/g/h/i.png", "nine");
  const PackInventory expected{{"a/b/c/d/e/f/g/h.png", 5}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

TEST(PackInventory, NeverCountsOrFollowsLinks) {
  TempFolder outside;
  outside.write("secret.png", "secret");
  outside.write("folder/inner.png", "inner");
  TempFolder temp;
  temp.write("shared/real.png", "r");
  fs::create_symlink(outside.path() / "secret.png", temp.path() / "shared/secret.png");
  fs::create_directory_symlink(outside.path() / "folder", temp.path() / "shared/folder");
  fs::create_symlink(temp.path() / "shared/real.png", temp.path() / "shared/again.png");
  fs::create_symlink(temp.path() / "shared/gone.png", temp.path() / "shared/dangling.png");
  fs::create_directory_symlink(temp.path(), temp.path() / "shared/loop");
  const PackInventory expected{{"shared/real.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

TEST(PackInventory, ResolvesAPackFolderThatIsALink) {
  TempFolder temp;
  temp.write("pack/shared/a.png", "a");
  fs::create_directory_symlink(temp.path() / "pack", temp.path() / "pack-link");
  const PackInventory expected{{"shared/a.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path() / "pack-link"), expected);
}

TEST(PackInventory, SkipsFilesWhosePathsBreakTheRules) {
  TempFolder temp;
  temp.write("shared/ok.png", "1");
  temp.write("shared/a?b.png", "2");
  temp.write("shared/CON.png", "3");
  temp.write("shared/dir./a.png", "4");
  temp.write("shared/" + std::string(200, 'x') + ".png", "5");
  // Would turn into "shared/ok.png" and "shared/\uFFFD.png", taking another file's key.
  temp.write("shared\\ok.png", "6");
  temp.write("shared/\xff.png", "7");
  temp.write("shared/\xef\xbf\xbd.png", "8");
  const PackInventory expected{{"shared/ok.png", 1}, {"shared/\xef\xbf\xbd.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

}  // namespace
}  // namespace tamber
