/*
 * Checks a write that touches the disk only when the content differs. Each test prepares a path in
 * a temporary folder, calls the function once per case, and compares the reported outcome with
 * what the disk then holds. The last two tests cover paths that cannot be written because a folder
 * or a file is in the way.
 */
#include "core/write_if_changed.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The order of the members matters: root_ is initialised from dir_, so dir_ must be declared
// first.
class WriteFileIfChanged : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  const fs::path root_ = dir_.path();
};

TEST_F(WriteFileIfChanged, CreatesAMissingFileAndItsFolders) {
  const fs::path path = root_ / "a" / "b" / "manifest.json";
  const auto outcome = write_file_if_changed(path, "{}");
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  EXPECT_EQ(*outcome, WriteOutcome::Written);
  EXPECT_EQ(testing::read_file(path), "{}");
}

TEST_F(WriteFileIfChanged, LeavesIdenticalContentAndItsTimeStampAlone) {
  const fs::path path = root_ / "same.wav";
  testing::write_file(path, std::string("RIFF\0data", 9));
  // Two days back, so that a rewrite, which would stamp the file with the present time, cannot be
  // mistaken for an untouched file.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(path, old_time);

  const auto outcome = write_file_if_changed(path, std::string_view("RIFF\0data", 9));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, WriteOutcome::Unchanged);
  EXPECT_EQ(fs::last_write_time(path), old_time);
}

TEST_F(WriteFileIfChanged, ReplacesContentThatDiffersInAnyWay) {
  struct Case {
    const char* name;
    std::string_view on_disk;
    std::string_view wanted;
  };
  // The first pair has equal sizes, so comparing sizes alone would miss the change; the next two
  // share a prefix, so comparing only the shorter length would.
  constexpr Case kCases[] = {
      {"same length, other bytes", "abcd", "abce"},
      {"longer on disk", "abcdef", "abc"},
      {"shorter on disk", "ab", "abc"},
      {"empty wanted", "abc", ""},
      {"empty on disk", "", "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = root_ / "file.txt";
    // All cases use one path, so the starting content has to be put back each time.
    testing::write_file(path, c.on_disk);
    const auto outcome = write_file_if_changed(path, c.wanted);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, WriteOutcome::Written);
    EXPECT_EQ(testing::read_file(path), c.wanted);
  }
}

TEST_F(WriteFileIfChanged, ReportsAFileErrorWhenThePathIsAFolder) {
  const fs::path path = root_ / "manifest.json";
  fs::create_directory(path);
  const auto outcome = write_file_if_changed(path, "{}");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(outcome.error().message, "A file operation did not complete.");
}

TEST_F(WriteFileIfChanged, ReportsAFileErrorWhenAParentIsAFile) {
  testing::write_file(root_ / "shared", "not a folder");
  const auto outcome = write_file_if_changed(root_ / "shared" / "sounds" / "menu.wav", "x");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().code, ErrorCode::Filesystem);
  // Creating the parents stops at the file, which Windows reports as existing.
  EXPECT_EQ(outcome.error().message, "A file this operation created already exists.");
}

}  // namespace
}  // namespace tamber
