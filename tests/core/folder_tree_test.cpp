/*
 * Checks measuring a folder and two ways of clearing one, all on real files in a temporary folder.
 * clear_directory_contents removes subfolders and leaves plain files, while empty_directory
 * removes both; each keeps the folder it was given. Links are the main danger throughout: they are
 * neither measured nor followed, so what they point to has to survive.
 */
#include "core/folder_tree.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

TEST(FolderTree, SizeCountsRegularFilesAtAnyDepth) {
  TempDir dir;
  write_file(dir / "a.bin", std::string(2000, 'x'));
  write_file(dir / "one/two/three/b.bin", std::string(48, 'y'));
  fs::create_directories(dir / "empty");
  // 2000 + 48 bytes; the empty folder adds nothing.
  EXPECT_EQ(directory_size(dir.path()), 2048u);
}

TEST(FolderTree, MissingFolderHasSizeZero) {
  TempDir dir;
  EXPECT_EQ(directory_size(dir / "nowhere"), 0u);
}

TEST(FolderTree, SizeNeverFollowsLinks) {
  TempDir dir;
  write_file(dir / "outside/big.bin", std::string(5000, 'x'));
  write_file(dir / "measured/small.bin", std::string(10, 'x'));
  fs::create_directory_symlink(dir / "outside", dir / "measured/link-to-folder");
  fs::create_symlink(dir / "outside/big.bin", dir / "measured/link-to-file");
  // Following both links would give 10010, as the 5000-byte file can be reached through each.
  EXPECT_EQ(directory_size(dir / "measured"), 10u);
}

TEST(FolderTree, ClearingRemovesSubfoldersAndKeepsFiles) {
  TempDir dir;
  write_file(dir / "temp/import-1/manifest.json", "{}");
  write_file(dir / "temp/plain.txt", "stays");
  write_file(dir / "outside/keep.txt", "target");
  fs::create_directory_symlink(dir / "outside", dir / "temp/link");
  clear_directory_contents(dir / "temp");
  EXPECT_FALSE(fs::exists(dir / "temp/import-1"));
  EXPECT_TRUE(fs::exists(dir / "temp/plain.txt"));
  // Plain exists() would follow the link and report on its target; symlink_status looks at the
  // link itself.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "temp/link")));
  EXPECT_TRUE(fs::exists(dir / "outside/keep.txt"));
}

TEST(FolderTree, ClearingAMissingFolderDoesNothing) {
  TempDir dir;
  clear_directory_contents(dir / "nowhere");
  // Clearing must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(FolderTree, EmptyingRemovesEverythingButNeverALinkTarget) {
  TempDir dir;
  write_file(dir / "cache/nested/file.bin", "x");
  write_file(dir / "cache/plain.bin", "x");
  write_file(dir / "outside/keep.txt", "target");
  fs::create_directory_symlink(dir / "outside", dir / "cache/link");
  empty_directory(dir / "cache");
  EXPECT_TRUE(fs::is_directory(dir / "cache"));
  EXPECT_TRUE(fs::is_empty(dir / "cache"));
  EXPECT_TRUE(fs::exists(dir / "outside/keep.txt"));
}

}  // namespace
}  // namespace tamber
