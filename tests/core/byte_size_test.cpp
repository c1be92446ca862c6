#include "core/byte_size.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(ByteSize, FollowsTheTable) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  constexpr Case kCases[] = {
      {0, "0 B"},
      {1, "1 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.2 KB"},  // 1.25: an exact tie goes to the even digit
      {1536, "1.5 KB"},
      {1792, "1.8 KB"},  // 1.75: an exact tie goes to the even digit
      {1331, "1.3 KB"},  // 1.2998...: rounds by the exact binary value
      {2048, "2.0 KB"},
      {1048575, "1024.0 KB"},  // the unit is chosen before rounding
      {1048576, "1.0 MB"},
      {33554432, "32.0 MB"},
      {1073741823, "1024.0 MB"},
      {1073741824, "1.0 GB"},
      {1099511627776, "1024.0 GB"},  // GB is the largest unit
      {18446744073709551615ull, "17179869184.0 GB"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(format_byte_size(c.bytes), c.text);
  }
}

// The desktop toolkit adopts the user's locale at start-up; a display size
// must still use a decimal point.
TEST(ByteSize, IgnoresTheProcessLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if ((chosen = std::setlocale(LC_ALL, name)) != nullptr) break;
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string text = format_byte_size(1536);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, "1.5 KB");
}

}  // namespace
}  // namespace tamber
