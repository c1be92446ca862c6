/*
 * Checks strict UTF-8 validation and the conversions to and from UTF-16, including what stands in
 * for input that cannot be converted.
 */
#include "core/utf.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(Utf, ValidityFollowsTheStrictForm) {
  struct Case {
    const char* name;
    std::string_view text;
    bool valid;
  };
  // The long texts put the fault beyond the first eight bytes, so a check that takes several bytes
  // at a time cannot pass by looking only at the start. In the second-eight case the stray byte is
  // at index 11.
  const Case kCases[] = {
      {"empty", "", true},
      {"ascii", "lumekits", true},
      {"multi-byte", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xA8", true},
      {"embedded nul", std::string_view("a\0b", 3), true},
      {"lone continuation", "\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"truncated sequence", "\xE2\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"multi-byte between long ASCII runs", "abcdefghijklmnop\xC3\xA9qrstuvwxyz0123456", true},
      {"fault in the second eight bytes", "abcdefghijk\x80mnopqrstuvwxyz", false},
      {"fault as the last byte of a long text", "abcdefghijklmnopqrstuvwxyz\xC3", false},
      {"fault after a valid sequence", "abcdefgh\xE2\x80\x94" "abcdefgh\xED\xBF\xBF" "abcdefgh", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.text), c.valid);
  }
}

TEST(Utf, RoundTripsThroughUtf16) {
  const std::string text = "Control Panel\\Desktop \xE2\x80\x94 \xF0\x9F\x8E\xA8";
  const std::u16string wide = utf8_to_utf16(text);
  // 22 units up to the dash, one for the dash, one for the space and two for the emoji make 26.
  EXPECT_EQ(wide.size(), 26u);  // the emoji takes two units
  EXPECT_EQ(utf16_to_utf8(wide), text);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
  // D800 needs a low surrogate after it; here b follows, so it alone is replaced and b survives.
  const std::u16string wide{u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(utf16_to_utf8(wide), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8_to_utf16("a\x80"), (std::u16string{u'a', static_cast<char16_t>(0xFFFD)}));
}

}  // namespace
}  // namespace tamber
