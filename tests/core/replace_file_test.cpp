#include "core/replace_file.h"

#include <gtest/gtest.h>

#include "core/folder_tree.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// A write through a scratch folder leaves nothing beside the file it replaces,
// so a pack folder never holds a half-written stray; a scratch folder that
// cannot be used falls back to writing beside the file.
TEST(ReplaceFile, WritesThroughTheScratchFolderOrBesideTheFile) {
  testing::TempDir dir;
  const fs::path target = dir / "pack/shared/a.png";
  testing::write_file(target, "old");
  ASSERT_TRUE(replace_file_contents(target, "new", dir / "scratch"));
  EXPECT_EQ(testing::read_file(target), "new");
  EXPECT_EQ(list_directory(target.parent_path()).size(), 1U);
  EXPECT_TRUE(list_directory(dir / "scratch").empty());

  testing::write_file(dir / "not-a-folder", "x");
  ASSERT_TRUE(replace_file_contents(target, "newer", dir / "not-a-folder"));
  EXPECT_EQ(testing::read_file(target), "newer");
  EXPECT_EQ(list_directory(target.parent_path()).size(), 1U);

  const auto unchanged = replace_file_if_changed(target, "newer", dir / "scratch");
  ASSERT_TRUE(unchanged);
  EXPECT_EQ(*unchanged, WriteOutcome::Unchanged);
  const auto made = replace_file_if_changed(dir / "pack/new/b.png", "b", dir / "scratch");
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, WriteOutcome::Written);
  EXPECT_EQ(testing::read_file(dir / "pack/new/b.png"), "b");
}

}  // namespace
}  // namespace tamber
