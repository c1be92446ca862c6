#include "core/read_file.h"

#include <gtest/gtest.h>

#include "support/failing_file_reads.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Since 31 is odd, each run of 256 bytes holds every byte value once, NUL and 0xff included.
std::string picture_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  return bytes;
}

TEST(ReadWholeFile, AnswersTheBytesExactly) {
  testing::TempDir dir;
  // The explicit length, 12, keeps the bytes after the NUL; without it the string would end at
  // "line\r\n".
  const std::string bytes("line\r\n\0\xff end", 12);
  testing::write_file(dir / "data.bin", bytes);
  testing::write_file(dir / "empty", "");
  testing::write_file(dir / "large.bin", picture_bytes(700 * 1024));
  EXPECT_EQ(read_whole_file(dir / "data.bin"), bytes);
  EXPECT_EQ(read_whole_file(dir / "empty"), "");
  EXPECT_EQ(read_whole_file(dir / "large.bin"), picture_bytes(700 * 1024));
  // /proc files say they are empty and are not.
  const auto status = read_whole_file("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Umask:"), std::string::npos);
}

TEST(ReadWholeFile, AMissingFileIsAnError) {
  testing::TempDir dir;
  const auto missing = read_whole_file(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(missing.error().message, "A file this operation needed is missing.");
}

// A disk that fails part way must never be taken for the end of the file:
// the bytes read until then are not the file.
TEST(ReadWholeFile, AReadThatFailsPartWayIsAnErrorNotAShorterFile) {
  testing::TempDir dir;
  const std::string bytes = picture_bytes(600 * 1024);
  testing::write_file(dir / "sea.png", bytes);
  struct Case {
    const char* name;
    std::size_t fails_after;
  };
  constexpr Case kCases[] = {
      {"at the first byte", 0},
      {"after 4 KiB", 4096},
      {"after one buffer", 256 * 1024},
      {"one byte short of the end", 600 * 1024 - 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::FailingFileReads reads;
    reads.fail_after(c.fails_after);
    const auto whole = read_whole_file(dir / "sea.png", reads);
    ASSERT_FALSE(whole) << whole->size() << " bytes answered as the whole file";
    EXPECT_EQ(whole.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(whole.error().message, "A file operation did not complete.");
    // One failure proves that the fault was really met and that the reader gave up instead of
    // trying again.
    EXPECT_EQ(reads.failures(), 1U);

    std::size_t taken = 0;
    const auto pieces = read_file_in_pieces(
        dir / "sea.png", [&taken](std::string_view piece) -> Result<void> {
          taken += piece.size();
          return {};
        },
        reads);
    ASSERT_FALSE(pieces);
    EXPECT_EQ(pieces.error().message, "A file operation did not complete.");
    // Pieces handed over before the fault stay with the caller: with a limit of 4096, 4096 bytes
    // arrive and the call still fails. Whoever takes pieces must discard them on an error.
    EXPECT_EQ(taken, c.fails_after);
  }
}

TEST(ReadWholeFile, AnInterruptedReadIsTriedAgain) {
  testing::TempDir dir;
  const std::string bytes = picture_bytes(300 * 1024);
  testing::write_file(dir / "sea.png", bytes);
  testing::FailingFileReads reads;
  reads.interrupt_reads(true);
  EXPECT_EQ(read_whole_file(dir / "sea.png", reads), bytes);
}

}  // namespace
}  // namespace tamber
