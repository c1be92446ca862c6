#include "core/write_if_changed.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

class WriteFileIfChanged : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tamber-write-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path root_;
};

TEST_F(WriteFileIfChanged, CreatesAMissingFileAndItsFolders) {
  const fs::path path = root_ / "a" / "b" / "manifest.json";
  const auto outcome = write_file_if_changed(path, "{}");
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  EXPECT_EQ(*outcome, WriteOutcome::Written);
  EXPECT_EQ(read(path), "{}");
}

TEST_F(WriteFileIfChanged, LeavesIdenticalContentAndItsTimeStampAlone) {
  const fs::path path = root_ / "same.wav";
  put(path, std::string("RIFF\0data", 9));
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
    put(path, c.on_disk);
    const auto outcome = write_file_if_changed(path, c.wanted);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, WriteOutcome::Written);
    EXPECT_EQ(read(path), c.wanted);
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
  put(root_ / "shared", "not a folder");
  const auto outcome = write_file_if_changed(root_ / "shared" / "sounds" / "menu.wav", "x");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().code, ErrorCode::Filesystem);
  // Creating the parents stops at the file, which Windows reports as existing.
  EXPECT_EQ(outcome.error().message, "A file this operation created already exists.");
}

}  // namespace
}  // namespace tamber
