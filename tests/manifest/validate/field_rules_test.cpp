/*
 * Checks the single-field rules for slugs, free text, dotted versions, hex colours and number
 * ranges, using values just inside and just outside their limits. Refusals are compared by their
 * full message, so rewording an error breaks these tests. A shared helper judges the rules that
 * only pass or fail; version parsing also returns a value, so its tests inspect the result
 * themselves. The tests share no changing state and can run in any order.
 */
#include "manifest/validate/field_rules.h"

#include "core/app_version.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/repeat_text.h"

namespace tamber {
namespace {

using testing::repeat;

// ASSERT_FALSE returns from this helper alone, which keeps error() from being read on a success;
// the calling test carries on with its next value. A hint counts as a failure, because these rules
// are expected to give only a message.
void expect_invalid(const Result<void>& outcome, std::string_view message) {
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::ManifestInvalid);
  EXPECT_EQ(outcome.error().message, message);
  EXPECT_FALSE(outcome.error().hint);
}

TEST(FieldRules, SlugRule) {
  // Underscores may stand at either end, unlike hyphens, and 64 characters is the longest length
  // accepted.
  for (const std::string& slug : {std::string("a_"), std::string("_a"), std::string("neon-city_2"), repeat("a", 64)}) {
    SCOPED_TRACE(slug);
    EXPECT_TRUE(check_slug("id", slug));
  }
  struct Case {
    std::string value;
    const char* message;
  };
  const Case cases[] = {
      {"", "'author.id' must be between 1 and 64 characters long."},
      {repeat("a", 65), "'author.id' must be between 1 and 64 characters long."},
      {"Abc", "'author.id' may only contain lowercase letters, digits, hyphens and underscores."},
      {"caf\u00e9", "'author.id' may only contain lowercase letters, digits, hyphens and underscores."},
      {"a b", "'author.id' may only contain lowercase letters, digits, hyphens and underscores."},
      {"-a", "'author.id' may not start or end with a hyphen."},
      {"a-", "'author.id' may not start or end with a hyphen."},
      {"-", "'author.id' may not start or end with a hyphen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    expect_invalid(check_slug("author.id", c.value), c.message);
  }
}

TEST(FieldRules, TextRule) {
  // The limit counts characters, not bytes: 80 two-byte characters take 160 bytes in UTF-8 and
  // still fit.
  EXPECT_TRUE(check_text_field("name", repeat("\u00e9", 80), 80));
  // Tab, line feed and DEL (0x7f) are accepted, while carriage return and NUL are refused further
  // down.
  EXPECT_TRUE(check_text_field("description", "line one\n\tline two\x7f", 1200));
  // Outer blanks count towards the length: 1 + 6 + 1 = 8 fits a limit of 8 and fails 7. Text made
  // only of blanks still counts as empty, and that includes U+3000.
  EXPECT_TRUE(check_text_field("name", " padded ", 8));
  expect_invalid(check_text_field("name", "   ", 80), "'name' must not be empty.");
  expect_invalid(check_text_field("name", "", 80), "'name' must not be empty.");
  expect_invalid(check_text_field("name", "\u3000", 80), "'name' must not be empty.");
  expect_invalid(check_text_field("name", repeat("a", 81), 80), "'name' is longer than the 80 character limit.");
  expect_invalid(check_text_field("name", " padded ", 7), "'name' is longer than the 7 character limit.");
  expect_invalid(check_text_field("description", "a\rb", 1200), "'description' contains a control character.");
  // The explicit length of 3 keeps the NUL inside the string; building it from the bare literal
  // would stop after "a".
  expect_invalid(check_text_field("description", std::string("a\0b", 3), 1200),
                 "'description' contains a control character.");
}

TEST(FieldRules, DottedVersionRule) {
  struct Good {
    const char* text;
    DottedVersion version;
  };
  // A part may have one plus sign and leading zeros, and may go up to the largest unsigned 32-bit
  // value.
  constexpr Good kGood[] = {
      {"1.0.1", {1, 0, 1}},
      {"+1.2.3", {1, 2, 3}},
      {"01.0.0", {1, 0, 0}},
      {"4294967295.0.+007", {4294967295u, 0, 7}},
  };
  for (const Good& c : kGood) {
    SCOPED_TRACE(c.text);
    const Result<DottedVersion> version = parse_dotted_version("version", c.text);
    ASSERT_TRUE(version) << version.error().message;
    EXPECT_EQ(*version, c.version);
  }
  // 4294967296 is one past the 32-bit maximum. The twenty nines overflow 64 bits too, so a range
  // check made only after summing the digits in 64 bits would come too late.
  for (const char* text : {"1.0", "1.0.0.0", "1.2.-3", "1..3", "1.2.4294967296", "1.2.3 ", " 1.2.3", "1.+.3", "", "..",
                           "1.2.3.", "1.2.x", "1.2.++3", "1.2.99999999999999999999"}) {
    SCOPED_TRACE(text);
    const Result<DottedVersion> version = parse_dotted_version("minimumAppVersion", text);
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error().code, ErrorCode::ManifestInvalid);
    EXPECT_EQ(version.error().message, "'minimumAppVersion' must look like 1.0.0, but it is '" + std::string(text) + "'.");
  }
  EXPECT_LT((DottedVersion{1, 0, 1}), (DottedVersion{1, 0, 2}));
  EXPECT_LT((DottedVersion{1, 9, 9}), (DottedVersion{2, 0, 0}));
}

TEST(FieldRules, ThisBuildsVersionIsTheProgramsVersion) {
  // The version text and the parsed constant must change together, or the minimum-version check
  // would compare against a different build than the one shown to users.
  EXPECT_EQ(parse_dotted_version("version", kAppVersion), kBuildVersion);
}

TEST(FieldRules, HexColourRule) {
  // Three, six or eight digits are accepted in either case; four, five, seven and nine are not.
  for (const char* colour : {"#fff", "#1B1E2B", "#1B1E2B80", "#aBc"}) {
    SCOPED_TRACE(colour);
    EXPECT_TRUE(check_hex_colour("overlay.color", colour));
  }
  for (const char* colour : {"#ffff", "#fffff", "1B1E2B", "#1B1E2G", "", "#", "#1B1E2B8", "#1B1E2B800", " #fff"}) {
    SCOPED_TRACE(colour);
    expect_invalid(check_hex_colour("overlay.color", colour),
                   "The colour for 'overlay.color' must be a hex value such as #1B1E2B.");
  }
}

TEST(FieldRules, NumberRangeRule) {
  // Both ends of the range are allowed.
  EXPECT_TRUE(check_number_range("typography.scale", 1.5f, 0.75f, 1.5f));
  EXPECT_TRUE(check_number_range("artwork.angle", -360.0f, -360.0f, 360.0f));
  // The value is printed as the short decimal 1.51; widening the float to double and printing all
  // digits would give 1.50999999....
  expect_invalid(check_number_range("typography.scale", 1.51f, 0.75f, 1.5f),
                 "'typography.scale' is 1.51, but it must be between 0.75 and 1.5.");
  expect_invalid(check_number_range("artwork.angle", 360.5f, -360.0f, 360.0f),
                 "'artwork.angle' is 360.5, but it must be between -360 and 360.");
  expect_invalid(check_number_range("x", -0.3f, -0.2f, 1.2f), "'x' is -0.3, but it must be between -0.2 and 1.2.");
  // Large and tiny values are written out in full, without an exponent.
  expect_invalid(check_number_range("widget.position.x", 100000.0f, -2000.0f, 2000.0f),
                 "'widget.position.x' is 100000, but it must be between -2000 and 2000.");
  expect_invalid(check_number_range("overlay.opacity", 0.000001f, 0.5f, 1.0f),
                 "'overlay.opacity' is 0.000001, but it must be between 0.5 and 1.");
  expect_invalid(check_number_range("w", std::numeric_limits<float>::infinity(), 0.0f, 1.0f), "'w' must be a number.");
  // NaN compares false with both limits, so a plain below-or-above test would let it through; it
  // needs its own check.
  expect_invalid(check_number_range("w", std::nanf(""), 0.0f, 1.0f), "'w' must be a number.");
}

}  // namespace
}  // namespace tamber
