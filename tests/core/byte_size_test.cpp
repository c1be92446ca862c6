#include "core/byte_size.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(ByteSize, WritesUnitsWithOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  constexpr Case kCases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.2 KB"},  // an exact tie goes to the even digit
      {1792, "1.8 KB"},
      {1'048'575, "1024.0 KB"},
      {1'048'576, "1.0 MB"},
      {41'943'040, "40.0 MB"},
      {1024ull * 1024 * 1024 * 1024, "1024.0 GB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(format_byte_size(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace tamber
