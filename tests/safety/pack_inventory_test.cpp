/*
 * Checks the walk that lists a pack folder's files with their sizes, keyed by path relative to
 * that folder. Tests build a tree in a temporary folder and mostly compare the whole inventory, so
 * an extra entry fails just as a missing one does. Links, files nested too deep and paths that
 * break the pack rules are left out without an error, so callers see only what remains.
 */
#include "safety/pack_inventory.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// A root that is missing, empty or not a folder gives an empty inventory, not a failure. The steps
// build on one another: the same folder first gains subfolders, which are not entries, and then a
// file, which is passed as the root.
TEST(PackInventory, MissingEmptyAndFolderOnlyPacksAreEmpty) {
  TempDir temp;
  EXPECT_TRUE(inventory_pack_folder(temp.path() / "missing").empty());
  EXPECT_TRUE(inventory_pack_folder(temp.path()).empty());
  fs::create_directories(temp.path() / "shared/wallpapers/empty");
  EXPECT_TRUE(inventory_pack_folder(temp.path()).empty());
  write_file(temp.path() / "shared/a.png", "x");
  EXPECT_TRUE(inventory_pack_folder(temp.path() / "shared/a.png").empty());
}

// Order goes by byte value, not alphabet: 'P' is 0x50 and 'm' is 0x6D, so "Preview" comes before
// "manifest.json".
TEST(PackInventory, ListsFilesUnderNormalPathsInByteOrder) {
  TempDir temp;
  write_file(temp.path() / "manifest.json", "{}");
  write_file(temp.path() / "metadata/a.md", "abc");
  write_file(temp.path() / "Preview/a.png", "12345");
  write_file(temp.path() / "shared/empty.png", "");
  write_file(temp.path() / "shared/sounds/chime.wav", std::string(1000, 'w'));
  const PackInventory expected{{"Preview/a.png", 5},
                               {"manifest.json", 2},
                               {"metadata/a.md", 3},
                               {"shared/empty.png", 0},
                               {"shared/sounds/chime.wav", 1000}};
  const PackInventory inventory = inventory_pack_folder(temp.path());
  EXPECT_EQ(inventory, expected);
  // 5 + 2 + 3 + 0 + 1000. The empty file adds nothing to the total but still has its own entry.
  EXPECT_EQ(inventory_total_size(inventory), 1010u);
}

// The file name counts as a segment: a to g plus h.png make eight, while the extra folder h makes
// the second path nine.
TEST(PackInventory, DropsFilesDeeperThanEightSegments) {
  TempDir temp;
  write_file(temp.path() / "a/b/c/d/e/f/g/h.png", "eight");
  write_file(temp.path() / "a/b/c/d/e/f/g/h/i.png", "nine");
  const PackInventory expected{{"a/b/c/d/e/f/g/h.png", 5}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

TEST(PackInventory, NeverCountsOrFollowsLinks) {
  TempDir outside;
  write_file(outside.path() / "secret.png", "secret");
  write_file(outside.path() / "folder/inner.png", "inner");
  TempDir temp;
  write_file(temp.path() / "shared/real.png", "r");
  fs::create_symlink(outside.path() / "secret.png", temp.path() / "shared/secret.png");
  fs::create_directory_symlink(outside.path() / "folder", temp.path() / "shared/folder");
  // The target lies inside the pack and is already listed under its own name, so following this
  // link would count its byte twice.
  fs::create_symlink(temp.path() / "shared/real.png", temp.path() / "shared/again.png");
  fs::create_symlink(temp.path() / "shared/gone.png", temp.path() / "shared/dangling.png");
  // Points back at the pack's root, so a walk that followed it would enter the same tree again.
  fs::create_directory_symlink(temp.path(), temp.path() / "shared/loop");
  const PackInventory expected{{"shared/real.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

// The folder handed in may itself be a link, unlike entries within it. Keys are relative to the
// resolved folder, so the link's name does not appear in them.
TEST(PackInventory, ResolvesAPackFolderThatIsALink) {
  TempDir temp;
  write_file(temp.path() / "pack/shared/a.png", "a");
  fs::create_directory_symlink(temp.path() / "pack", temp.path() / "pack-link");
  const PackInventory expected{{"shared/a.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path() / "pack-link"), expected);
}

// These names need a file system that allows '?', backslashes and raw bytes in a name.
TEST(PackInventory, SkipsFilesWhosePathsBreakTheRules) {
  TempDir temp;
  write_file(temp.path() / "shared/ok.png", "1");
  write_file(temp.path() / "shared/a?b.png", "2");
  write_file(temp.path() / "shared/CON.png", "3");
  write_file(temp.path() / "shared/dir./a.png", "4");
  // "shared/" has 7 characters, the name 200 and the extension 4, so the path has 211, over the
  // limit of 200.
  write_file(temp.path() / ("shared/" + std::string(200, 'x') + ".png"), "5");
  // Would turn into "shared/ok.png" and "shared/\uFFFD.png", taking another file's key.
  write_file(temp.path() / "shared\\ok.png", "6");
  write_file(temp.path() / "shared/\xff.png", "7");
  // These three bytes are the valid UTF-8 form of U+FFFD, so this name needs no replacement and
  // keeps its entry.
  write_file(temp.path() / "shared/\xef\xbf\xbd.png", "8");
  const PackInventory expected{{"shared/ok.png", 1}, {"shared/\xef\xbf\xbd.png", 1}};
  EXPECT_EQ(inventory_pack_folder(temp.path()), expected);
}

}  // namespace
}  // namespace tamber
