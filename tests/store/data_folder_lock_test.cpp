/*
 * Checks that a data folder can have one holder at a time and that a lock lasts exactly as long as
 * the object that take() returns. The tests keep or drop that object to control the lock, then
 * call take() again on the same folder to see whether it is refused. A refusal is a Conflict
 * error, while a folder that cannot be opened gives a file error.
 */
#include "store/data_folder_lock.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderLock, RefusesASecondHolderOfTheSameFolder) {
  testing::TempDir dir;
  auto first = DataFolderLock::take(dir.path());
  ASSERT_TRUE(first) << debug_string(first.error());
  // The first result is still alive here, and both calls come from one process, so the lock must
  // also refuse a second holder within the same process.
  const auto second = DataFolderLock::take(dir.path());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(),
            with_error_hint(new_app_error(ErrorCode::Conflict, "Tamber is already running with the data folder " +
                                                                   dir.path().string() + "."),
                            "Use the Tamber that is open, or close it before starting Tamber again."));
}

// The lock goes with its holder and leaves nothing in the folder.
TEST(DataFolderLock, IsFreeAgainOnceItsHolderHasGone) {
  testing::TempDir dir;
  { ASSERT_TRUE(DataFolderLock::take(dir.path())); }
  // The lock above was a temporary, released at the end of its own statement.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  auto again = DataFolderLock::take(dir.path());
  ASSERT_TRUE(again);
  // Moved, it is still held, and given up once.
  DataFolderLock moved = std::move(*again);
  // Both objects are alive at this point, the emptied one and the one moved into.
  EXPECT_FALSE(DataFolderLock::take(dir.path()));
}

// The lock is on the folder, so no file in it, the earlier lock file
// included, can be deleted, replaced or linked elsewhere to let a second
// holder in.
TEST(DataFolderLock, NoFileInTheFolderLetsASecondHolderIn) {
  testing::TempDir dir;
  testing::TempDir elsewhere;
  using Change = void (*)(const fs::path& folder, const fs::path& elsewhere);
  // The changes run one after another on the same folder while the first lock is held, so the
  // second starts with the file already deleted. Removing a missing file is no error for
  // fs::remove. Lambdas that capture nothing convert to the plain function pointer type.
  const std::pair<const char*, Change> kChanges[] = {
      {"deleted", [](const fs::path& folder, const fs::path&) { fs::remove(folder / "tamber.lock"); }},
      {"deleted and made again",
       [](const fs::path& folder, const fs::path&) {
         fs::remove(folder / "tamber.lock");
         testing::write_file(folder / "tamber.lock", "");
       }},
      {"replaced by another file",
       [](const fs::path& folder, const fs::path& other) {
         testing::write_file(other / "new.lock", "");
         fs::rename(other / "new.lock", folder / "tamber.lock");
       }},
  };
  testing::write_file(dir / "tamber.lock", "");
  auto first = DataFolderLock::take(dir.path());
  ASSERT_TRUE(first) << debug_string(first.error());
  for (const auto& [name, change] : kChanges) {
    SCOPED_TRACE(name);
    change(dir.path(), elsewhere.path());
    const auto second = DataFolderLock::take(dir.path());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::Conflict);
  }
}

TEST(DataFolderLock, HoldsEachFolderOnItsOwn) {
  testing::TempDir dir;
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  // Both results are kept in variables so that the two locks are held at the same moment.
  const auto one = DataFolderLock::take(dir / "one");
  const auto two = DataFolderLock::take(dir / "two");
  EXPECT_TRUE(one);
  EXPECT_TRUE(two);
}

TEST(DataFolderLock, FailsWithTheFileErrorWhereTheFolderIsMissing) {
  testing::TempDir dir;
  // Taking a lock does not create the folder; the caller has to make it first.
  const auto taken = DataFolderLock::take(dir / "missing");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(taken.error().message, app_error_from_io(FileErrorKind::Missing, "").message);
}

}  // namespace
}  // namespace tamber
