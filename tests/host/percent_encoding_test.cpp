/*
 * Checks percent-decoding and component encoding with fixed strings, malformed escapes and a round
 * trip over all 256 byte values.
 */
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
  // Here a % lacks two hex digits after it: the text ends too soon, or a G or g, just past the hex
  // range, stands in either place.
  constexpr std::string_view kBroken[] = {"%", "%2", "abc%", "%G0", "%0g", "a%2"};
  for (const auto text : kBroken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(percent_decode(text));
  }
}

TEST(PercentEncoding, EncodesLikeEncodeUriComponentAndRoundTrips) {
  EXPECT_EQ(percent_encode_component("/home/ana/My Packs/été.png"),
            "%2Fhome%2Fana%2FMy%20Packs%2F%C3%A9t%C3%A9.png");
  EXPECT_EQ(percent_encode_component("a-_.~!*'()z"), "a-_.~!*'()z");
  const std::string every_byte = [] {
    std::string s;
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
    return s;
  }();
  EXPECT_EQ(percent_decode(percent_encode_component(every_byte)), every_byte);
}

}  // namespace
}  // namespace tamber
