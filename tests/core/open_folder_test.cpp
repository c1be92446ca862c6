#include "core/open_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

bool is_folder(int fd, const fs::path& expected) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(expected.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Each ".." is taken from the folder really reached, a folder just made or
// one reached through a link alike; the folders made go again unless kept,
// innermost first and only while empty.
TEST(OpenFolder, ReachesWhatTheKernelWouldAndRemovesOnlyTheFoldersItMade) {
  testing::TempDir dir;
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "deep/inner");
  fs::create_directory_symlink(dir / "deep/inner", dir / "out/link");
  struct Case {
    const char* path;
    const char* reached;
    std::vector<const char*> made;
  };
  const Case kCases[] = {
      {"out/new1/new2", "out/new1/new2", {"out/new1", "out/new1/new2"}},
      {"out/fresh/../link/..", "deep", {"out/fresh"}},
      {"out/link/../made", "deep/made", {"deep/made"}},
      {"out/./link/", "deep/inner", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    for (const bool keep : {false, true}) {
      {
        auto opened = OpenFolder::open(dir / c.path, MissingFolders::Make);
        ASSERT_TRUE(opened) << debug_string(opened.error());
        EXPECT_TRUE(is_folder(opened->fd(), dir / c.reached));
        EXPECT_EQ(opened->path(), dir / c.path);
        for (const char* made : c.made) EXPECT_TRUE(fs::is_directory(dir / made)) << made;
        if (keep) opened->keep_made_folders();
      }
      for (const char* made : c.made) EXPECT_EQ(fs::exists(dir / made), keep) << made;
      for (const char* made : c.made) fs::remove_all(dir / made);
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "deep/inner"));
  EXPECT_TRUE(fs::is_symlink(dir / "out/link"));

  // A folder that is no longer empty stays, with the ones around it.
  {
    auto opened = OpenFolder::open(dir / "out/a/b", MissingFolders::Make);
    ASSERT_TRUE(opened);
    testing::write_file(dir / "out/a/b/kept.txt", "someone's");
  }
  EXPECT_EQ(testing::read_file(dir / "out/a/b/kept.txt"), "someone's");
}

TEST(OpenFolder, MakesNothingItIsNotAllowedToOrAskedTo) {
  testing::TempDir dir;
  const auto missing = OpenFolder::open(dir / "none/deeper", MissingFolders::Fail);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "A file this operation needed is missing.");

  // Refused in the folder where the second one would be made: the first goes.
  int asked = 0;
  const auto refused = OpenFolder::open(dir / "one/two", MissingFolders::Make, [&](int) -> Result<void> {
    if (++asked == 2) return fail(new_app_error(ErrorCode::SafetyViolation, "not here"));
    return {};
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "not here");
  EXPECT_FALSE(fs::exists(dir / "one"));

  // A file where a folder should be counts as one that exists.
  testing::write_file(dir / "file", "x");
  const auto blocked = OpenFolder::open(dir / "file/under", MissingFolders::Make);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, "A file this operation created already exists.");
}

}  // namespace
}  // namespace tamber
