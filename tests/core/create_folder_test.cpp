#include "core/create_folder.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

TEST(CreateFolder, MakesMissingParentsAndAcceptsAnExistingFolder) {
  TempDir dir;
  ASSERT_TRUE(create_folder_tree(dir / "a/b/c"));
  ASSERT_TRUE(create_folder_tree(dir / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
}

// Windows reports a file standing in the way as "already exists"; the
// messages follow it, whether the file is the folder itself or a parent.
TEST(CreateFolder, FileInTheWayFailsAsExisting) {
  TempDir dir;
  write_file(dir / "taken", "a file in the way");
  for (const fs::path& folder : {dir / "taken", dir / "taken/below"}) {
    SCOPED_TRACE(folder.string());
    auto created = create_folder_tree(folder);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(created.error().message, "A file this operation created already exists.");
    ASSERT_TRUE(created.error().log_detail);
    EXPECT_NE(created.error().log_detail->find(folder.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace tamber
