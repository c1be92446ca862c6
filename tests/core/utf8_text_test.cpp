/*
 * Checks text helpers that must cope with bytes that are not valid UTF-8: lossy decoding,
 * counting, trimming and ASCII lower-casing.
 */
#include "core/utf8_text.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// A cut-off but so far valid start becomes one replacement character: E2 82 before z gives one, so
// the count is 2. Bytes that cannot begin or continue a sequence are replaced singly: A0 may not
// follow ED, so ED A0 80 gives three. The count must match the decoded text.
TEST(Utf8Text, LossyDecodingReplacesMaximalSubparts) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::string_view decoded;
    std::size_t count;
  };
  constexpr Case kCases[] = {
      {"ascii", "abc", "abc", 3},
      {"two-byte", "\xc3\xa9", "\xc3\xa9", 1},
      {"four-byte", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 1},
      {"lone continuation", "a\x80z", "a\xef\xbf\xbdz", 3},
      {"truncated three-byte is one", "\xe2\x82z", "\xef\xbf\xbdz", 2},
      {"overlong lead", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", 2},
      {"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", 3},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", 4},
      {"truncated at end", "a\xf0\x9f", "a\xef\xbf\xbd", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.decoded);
    EXPECT_EQ(count_scalar_values(c.bytes), c.count);
  }
}

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space(" \t\u00a0a b\u2003\n"), "a b");
  EXPECT_EQ(trim_white_space("\u200b a"), "\u200b a");  // zero-width space is not White_Space
  EXPECT_EQ(trim_white_space("   "), "");
  // Trimming does not decode lossily: the invalid byte comes back unchanged.
  EXPECT_EQ(trim_white_space(" \xff "), "\xff");
}

TEST(Utf8Text, LowercasesAsciiLettersOnly) {
  EXPECT_EQ(ascii_lowercase("AbZ\xc3\x89!"), "abz\xc3\x89!");
}

}  // namespace
}  // namespace tamber
