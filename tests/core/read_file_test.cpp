#include "core/read_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

TEST(ReadWholeFile, AnswersTheBytesExactly) {
  testing::TempDir dir;
  const std::string bytes("line\r\n\0\xff end", 12);
  testing::write_file(dir.path() / "data.bin", bytes);
  testing::write_file(dir.path() / "empty", "");
  EXPECT_EQ(read_whole_file(dir.path() / "data.bin"), bytes);
  EXPECT_EQ(read_whole_file(dir.path() / "empty"), "");
}

TEST(ReadWholeFile, AnswersNothingForAMissingFile) {
  testing::TempDir dir;
  EXPECT_EQ(read_whole_file(dir.path() / "missing"), std::nullopt);
}

}  // namespace
}  // namespace tamber
