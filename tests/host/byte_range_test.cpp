/*
 * Checks which part of a file a Range header selects, as one table of headers, file sizes and
 * expected choices. A header that is absent, malformed or asks for several ranges gives the whole
 * file, while a well-formed range that covers no byte is unsatisfiable.
 */
#include "host/byte_range.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Kind = ByteRangeChoice::Kind;

TEST(ByteRange, ChoosesWhatToServeOfAFile) {
  // The last position is inclusive, so "bytes=100-199" has length 199 - 100 + 1 = 100. "bytes=-10"
  // counts from the end and starts at 1000 - 10 = 990. A range reaching past the file is cut to it
  // but stays partial, even when it then covers all 1000 bytes.
  const struct {
    const char* name;
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first;
    std::uint64_t length;
  } kCases[] = {
      {"absent", "", 1000, Kind::Whole, 0, 1000},
      {"first bytes", "bytes=0-99", 1000, Kind::Partial, 0, 100},
      {"middle", "bytes=100-199", 1000, Kind::Partial, 100, 100},
      {"open end", "bytes=900-", 1000, Kind::Partial, 900, 100},
      {"end past the file", "bytes=900-5000", 1000, Kind::Partial, 900, 100},
      {"last bytes", "bytes=-10", 1000, Kind::Partial, 990, 10},
      {"more last bytes than the file", "bytes=-5000", 1000, Kind::Partial, 0, 1000},
      {"one byte", "bytes=999-999", 1000, Kind::Partial, 999, 1},
      {"unit in capitals, blanks", " Bytes= 5 - 9 ", 1000, Kind::Partial, 5, 5},
      {"start past the end", "bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},
      {"zero last bytes", "bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
      {"empty file", "bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
      {"several ranges", "bytes=0-1,5-9", 1000, Kind::Whole, 0, 1000},
      {"end before start", "bytes=9-5", 1000, Kind::Whole, 0, 1000},
      {"other unit", "items=0-5", 1000, Kind::Whole, 0, 1000},
      {"no dash", "bytes=5", 1000, Kind::Whole, 0, 1000},
      {"negative", "bytes=-5-9", 1000, Kind::Whole, 0, 1000},
      {"overflow", "bytes=0-99999999999999999999999", 1000, Kind::Whole, 0, 1000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ByteRangeChoice choice = choose_byte_range(c.header, c.size);
    EXPECT_EQ(choice.kind, c.kind);
    // An unsatisfiable choice has no bytes to describe, so the zeros in those rows are not
    // compared.
    if (c.kind != Kind::Unsatisfiable) {
      EXPECT_EQ(choice.first, c.first);
      EXPECT_EQ(choice.length, c.length);
    }
  }
}

}  // namespace
}  // namespace tamber
