#include "host/percent_encoding.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(PercentEncoding, DecodesEitherCaseAndKeepsPlus) {
  EXPECT_EQ(percent_decode("%2Ftmp%2fa+b%20c"), "/tmp/a+b c");
  EXPECT_EQ(percent_decode("app_bootstrap"), "app_bootstrap");
  EXPECT_EQ(percent_decode("%E2%80%94"), "\xE2\x80\x94");
}

TEST(PercentEncoding, RefusesBrokenEscapes) {
  constexpr std::string_view kBroken[] = {"%", "%2", "abc%", "%G0", "%0g", "a%2"};
  for (const auto text : kBroken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(percent_decode(text));
  }
}

}  // namespace
}  // namespace tamber
