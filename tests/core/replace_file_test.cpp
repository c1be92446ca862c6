#include "core/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/folder_tree.h"
#include "support/failing_file_reads.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : list_directory(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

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

// The copy of a file whose read fails part way never appears, not even in
// part, and the file it would have replaced keeps its content.
TEST(ReplaceFileWithCopy, AFailedReadLeavesTheDestinationAsItWasAndNoPart) {
  testing::TempDir dir;
  const std::string bytes(300 * 1024, 'p');
  testing::write_file(dir / "sea.png", bytes);
  testing::write_file(dir / "out/kept.png", "earlier");
  testing::FailingFileReads reads;
  reads.fail_after(8191);
  for (const char* name : {"kept.png", "new.png"}) {
    SCOPED_TRACE(name);
    const auto copied = replace_file_with_copy(dir / "out" / name, dir / "sea.png", system_file_sync(), reads);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().message, "A file operation did not complete.");
    EXPECT_EQ(names_in(dir / "out"), std::vector<std::string>{"kept.png"});
    EXPECT_EQ(testing::read_file(dir / "out/kept.png"), "earlier");
  }
  reads.fail_after(std::nullopt);
  ASSERT_TRUE(replace_file_with_copy(dir / "out/kept.png", dir / "sea.png", system_file_sync(), reads));
  EXPECT_EQ(testing::read_file(dir / "out/kept.png"), bytes);
}

}  // namespace
}  // namespace tamber
