/*
 * Checks the text rule that refuses SVG files with active or external content. The rule searches
 * for a list of fixed markers first and for inline event handlers second, and each kind of refusal
 * has its own message and log detail. Two helpers run the check and compare the whole error, and
 * the tables supply the inputs. Matching works on the text and not on a parsed document, so even
 * fragments that are not valid SVG get an answer.
 */
#include "safety/svg_rule.h"

#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

constexpr std::string_view kHint = "Pack SVGs must be static shapes with no scripts or remote references.";

// The message carries only the file name although a longer path is passed in. The log detail names
// the marker in the lower-case form it is listed in, not as the content spells it.
void expect_marker(std::string_view content, std::string_view marker) {
  const Result<void> result = check_svg_is_static("shared/icons/logo.svg", content);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ErrorCode::SafetyViolation);
  EXPECT_EQ(result.error().message, "'logo.svg' contains active or external content and was rejected.");
  EXPECT_EQ(result.error().hint, kHint);
  EXPECT_EQ(result.error().log_detail, "svg marker matched: " + std::string(marker));
}

// offset is the zero-based byte position of the "on" that starts the handler's name, not of the
// blank or quote before it.
void expect_handler(std::string_view content, std::size_t offset) {
  const Result<void> result = check_svg_is_static("logo.svg", content);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ErrorCode::SafetyViolation);
  EXPECT_EQ(result.error().message, "'logo.svg' contains an inline event handler and was rejected.");
  EXPECT_EQ(result.error().hint, kHint);
  EXPECT_EQ(result.error().log_detail, "svg event handler near byte " + std::to_string(offset));
}

// Markers match as prefixes in any case, so "<settings" is refused through "<set" and
// "<animateMotion" through "<animate". An xlink:href also contains the shorter href marker, yet
// the longer one is reported. The last case has both a handler and a script and reports the
// script, since markers are searched first.
TEST(SvgRule, RefusesEveryActiveContentMarker) {
  struct Case {
    const char* content;
    const char* marker;
  };
  constexpr Case kCases[] = {
      {"<svg><SCRIPT>alert(1)</script></svg>", "<script"},
      {"<svg><ScRiPt/></svg>", "<script"},
      {"<svg><foreignObject/></svg>", "<foreignobject"},
      {"<svg><iframe src=x></svg>", "<iframe"},
      {"<svg><embed/></svg>", "<embed"},
      {"<svg><object/></svg>", "<object"},
      {"<svg><handler/></svg>", "<handler"},
      {"<svg><set attributeName=x/></svg>", "<set"},
      {"<svg><settings/></svg>", "<set"},
      {"<svg><animateTransform/></svg>", "<animate"},
      {"<svg><animateMotion/></svg>", "<animate"},
      {"<svg><a href=JavaScript:x/></svg>", "javascript:"},
      {"<svg><image href=Data:Text/HTML,x/></svg>", "data:text/html"},
      {"<!ENTITY x 'y'><svg/>", "<!entity"},
      {"<!DOCTYPE svg><svg/>", "<!doctype"},
      {"<svg><use xlink:href=\"http://x/y#z\"/></svg>", "xlink:href=\"http"},
      {"<svg><use xlink:href='https://x/y#z'/></svg>", "xlink:href='http"},
      {"<svg><image href=\"https://x/y.png\"/></svg>", "href=\"http"},
      {"<svg><image HREF='HTTP://x/y.png'/></svg>", "href='http"},
      {"<svg><rect style=\"fill:url(https://x/p)\"/></svg>", "url(http"},
      {"<svg onload=\"x()\"><script/></svg>", "<script"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content);
    expect_marker(c.content, c.marker);
  }
}

// A handler is "on" with letters after it, then optional blanks and '='. It may begin at the start
// of the text, after a blank or right after a quote. In the last case "on=1" at byte 5 has no
// letters after "on", and in "button" the "on" follows a letter, so the search continues to
// "onerror": 5 + 5 + 9 gives 19.
TEST(SvgRule, RefusesInlineEventHandlers) {
  struct Case {
    const char* content;
    std::size_t offset;
  };
  constexpr Case kCases[] = {
      {"<svg onload=\"x()\"/>", 5},
      {"onload=x", 0},
      {"<svg\tonClick\n=\r\n'x'/>", 5},
      {"<svg a=\"1\"onmouseover = x/>", 10},
      {"<svg a='1'onfocus=x/>", 10},
      {"<svg onload\f=x/>", 5},
      {"<svg on=1 button=2 onerror=3/>", 19},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content);
    expect_handler(c.content, c.offset);
  }
}

// An http address alone is no reason to refuse: the xmlns value passes because no marker covers
// it, and "#local" passes because its href does not begin with http.
TEST(SvgRule, LetsStaticDrawingsThrough) {
  constexpr const char* kCases[] = {
      "",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\" height=\"10\" fill=\"#fff\"/></svg>",
      "<svg><a href= \"https://example.com\">x</a></svg>",  // a space after '=' is no marker
      "<svg on=\"1\"/>",                                    // no letters after "on"
      "<svg/onload=x>",                                     // '/' does not start an attribute here
      "<svg\fonload=x>",                                    // nor does a form feed
      "<svg button=\"1\" icon=\"2\"/>",                     // a letter before "on"
      "<svg><text>on the move</text></svg>",                // "on" then a blank, then no '='
      "<svg onload",                                        // letters reach the end
      "<svg onload   ",                                     // blanks reach the end
      "<svg href=\"#local\"/>",
  };
  for (const char* content : kCases) {
    SCOPED_TRACE(content);
    const Result<void> result = check_svg_is_static("a.svg", content);
    EXPECT_TRUE(result) << result.error().message;
  }
}

// Two invalid bytes grow to six and the blank adds one, so the handler is reported at 7 although
// it starts at byte 3 of the input. In the second input the replacement character splits the first
// "<script", and the later "<SCRIPT>" is what matches.
TEST(SvgRule, ChecksInvalidUtf8WithShiftedOffsets) {
  // Each invalid byte becomes U+FFFD, three bytes long, before the search.
  expect_handler("\xff\xfe onload=x", 7);
  expect_marker("\xff<scr\xffipt><SCRIPT>", "<script");
}

// Each repeat looks like a handler until the '=' fails to appear, so the search must give up and
// move on 100,000 times without a false match.
TEST(SvgRule, LargeInputsOfNearMissesPass) {
  std::string content;
  for (int i = 0; i < 100'000; ++i) content += " onaaaaaaaaaa  ";
  EXPECT_TRUE(check_svg_is_static("a.svg", content));
  // 2,097,152 bytes of 'o' offer a possible start of "on" at each position, with no 'n' to follow.
  content.assign(2 * 1024 * 1024, 'o');
  EXPECT_TRUE(check_svg_is_static("a.svg", content));
}

}  // namespace
}  // namespace tamber
