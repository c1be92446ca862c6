/*
 * Checks the reading of JSON text into an nlohmann tree, the writing of such trees and the wording
 * of read errors. A table pairs malformed inputs with the expected description, line and column,
 * and further tests cover the nesting limit, number kinds, escapes and repeated keys. The last
 * ones read typed values straight from a tree and turn a read error into an AppError.
 */
#include "json/value.h"

#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using nlohmann::json;

struct SyntaxCase {
  const char* name;
  std::string_view input;
  std::string_view description;
  // Line and column count from 1, and columns count bytes, not characters: for a quote, the bytes
  // E2 82 and a closing quote, the fault is at column 4. Input that ends too early is reported one
  // past its last byte, as in "[1," at column 4. A malformed number is placed at the byte that
  // breaks it, a number out of range at its first byte.
  std::uint64_t line;
  std::uint64_t column;
};

// Every syntax fault of the text reader, with where it is reported.
constexpr SyntaxCase kSyntaxCases[] = {
    {"EmptyInput", "", "EOF while parsing a value", 1, 1},
    {"OnlyWhiteSpace", " \n ", "EOF while parsing a value", 2, 2},
    {"ArrayCutOff", "[1", "EOF while parsing a list", 1, 3},
    {"ArrayCutAfterComma", "[1,", "EOF while parsing a value", 1, 4},
    {"ObjectCutOff", "{\"a\":1", "EOF while parsing an object", 1, 7},
    {"ObjectCutBeforeColon", "{\"a\"", "EOF while parsing an object", 1, 5},
    {"StringCutOff", "\"abc", "EOF while parsing a string", 1, 5},
    {"StringCutInEscape", "\"\\u12", "EOF while parsing a string", 1, 6},
    {"MemberValueMissing", "{\"a\":", "EOF while parsing a value", 1, 6},
    {"MissingColon", "{\"a\" 1}", "expected `:`", 1, 6},
    {"ArrayWithoutComma", "[1 2]", "expected `,` or `]`", 1, 4},
    {"ObjectWithoutComma", "{\"a\":1 \"b\":2}", "expected `,` or `}`", 1, 8},
    {"MisspeltNull", "nulL", "expected ident", 1, 4},
    {"MisspeltTrue", "[trUe]", "expected ident", 1, 4},
    {"MisspeltFalse", "fals3", "expected ident", 1, 5},
    {"UnquotedWord", "[wallpaper]", "expected value", 1, 2},
    {"ByteOrderMark", "\xEF\xBB\xBF{}", "expected value", 1, 1},
    {"SingleQuotes", "'a'", "expected value", 1, 1},
    {"BadEscape", "\"a\\x\"", "invalid escape", 1, 4},
    {"BadHexDigit", "\"\\u12G4\"", "invalid escape", 1, 6},
    {"LeadingZero", "01", "invalid number", 1, 2},
    {"MinusAlone", "[-a]", "invalid number", 1, 3},
    {"PointWithoutDigits", "[1.]", "invalid number", 1, 4},
    {"ExponentWithoutDigits", "[1e+]", "invalid number", 1, 5},
    {"PlusSign", "+1", "expected value", 1, 1},
    {"TooLarge", "[1e400]", "number out of range", 1, 2},
    {"TooLargeNegative", "-1.5e999", "number out of range", 1, 1},
    {"ManyDigitsTooLarge", "1" "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000",
     "number out of range", 1, 1},
    {"InvalidUtf8Byte", "\"a\xFF\"", "invalid unicode code point", 1, 3},
    {"OverlongUtf8", "\"\xC0\x80\"", "invalid unicode code point", 1, 2},
    {"Utf8Surrogate", "\"\xED\xA0\x80\"", "invalid unicode code point", 1, 3},
    {"Utf8BeyondUnicode", "\"\xF4\x90\x80\x80\"", "invalid unicode code point", 1, 3},
    {"Utf8CutByQuote", "\"\xE2\x82\"", "invalid unicode code point", 1, 4},
    {"Utf8InKey", "{\"\xC3\":1}", "invalid unicode code point", 1, 4},
    {"RawTab", "\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
    {"RawLineFeed", "\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
    {"NumberKey", "{1:2}", "key must be a string", 1, 2},
    {"LoneTrailingSurrogate", "\"\\uDC00\"", "lone leading surrogate in hex escape", 1, 8},
    {"LeadingThenNotTrailing", "\"\\uD800\\u0041\"", "lone leading surrogate in hex escape", 1, 14},
    {"LeadingAtEnd", "\"\\uD800\"", "unexpected end of hex escape", 1, 8},
    {"LeadingThenOtherEscape", "\"\\uD800\\n\"", "unexpected end of hex escape", 1, 9},
    {"ArrayTrailingComma", "[1,]", "trailing comma", 1, 4},
    {"ObjectTrailingComma", "{\"a\":1,\n}", "trailing comma", 2, 1},
    {"SecondValue", "{} {}", "trailing characters", 1, 4},
    {"TrailingWord", "1 x", "trailing characters", 1, 3},
};

TEST(JsonValue, ReportsEachSyntaxFaultWithItsPosition) {
  for (const auto& c : kSyntaxCases) {
    SCOPED_TRACE(c.name);
    const auto result = parse_json_value(c.input);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().description, c.description);
    EXPECT_EQ(result.error().line, c.line);
    EXPECT_EQ(result.error().column, c.column);
  }
}

// Gives arrays inside arrays, the innermost empty: 3 levels make [[[]]].
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonValue, ReadsOneHundredTwentySevenLevelsAndRefusesTheNext) {
  EXPECT_TRUE(parse_json_value(nested(127)).has_value());
  const auto deep = parse_json_value(nested(128));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().description, "recursion limit exceeded");
  // The fault is placed at the bracket that opens level 128, before a closing bracket is read.
  EXPECT_EQ(deep.error().column, 128u);

  // Objects count as levels alike, and a deep input far past the limit fails
  // without exhausting the stack.
  std::string objects;
  // None of these objects is closed, so the depth fault has to come before the end of input is
  // reached; otherwise the error would be an EOF one.
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(parse_json_value(objects).error().description, "recursion limit exceeded");
  EXPECT_EQ(parse_json_value(std::string(1'000'000, '[')).error().description, "recursion limit exceeded");
}

TEST(JsonValue, KeepsNumberKinds) {
  // The spelling decides the kind: 1.0 and 1e2 are floats although whole. 18446744073709551616 is
  // one more than 64 bits can hold and becomes a double, -0 becomes the unsigned 0, and 1e-400
  // underflows to 0.0 without a fault.
  const auto value = parse_json_value(R"([600, -3, 0.4, 1.0, 1e2, 18446744073709551615, 18446744073709551616, -0, 1e-400])");
  ASSERT_TRUE(value.has_value()) << value.error().full_text();
  const json& v = *value;
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_EQ(v[0].get<std::uint64_t>(), 600u);
  // In nlohmann json is_number_integer is true for unsigned values too, so the signed value is
  // fetched as well.
  EXPECT_TRUE(v[1].is_number_integer());
  EXPECT_EQ(v[1].get<std::int64_t>(), -3);
  EXPECT_TRUE(v[2].is_number_float());
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_TRUE(v[4].is_number_float());
  EXPECT_EQ(v[5].get<std::uint64_t>(), 18446744073709551615u);
  EXPECT_TRUE(v[6].is_number_float());
  EXPECT_TRUE(v[7].is_number_unsigned());
  EXPECT_EQ(v[8].get<double>(), 0.0);
  EXPECT_EQ(json_value_text(v), "[600,-3,0.4,1.0,100.0,18446744073709551615,1.8446744073709552e+19,0,0.0]");
}

TEST(JsonValue, ResolvesEscapesAndSurrogatePairs) {
  const auto value = parse_json_value(R"("a\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00\u0000")");
  ASSERT_TRUE(value.has_value());
  // The length is given because the text ends in a NUL byte, at which a plain C string would stop.
  // The sixteen bytes are nine from a up to the tab, two for U+00E9, four for the surrogate pair
  // and the NUL. D83D DE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600.
  EXPECT_EQ(value->get<std::string>(), std::string("a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80\0", 16));
}

TEST(JsonValue, SortsKeysAndKeepsTheLastRepeatedName) {
  // Keys are ordered by byte value, so B comes before a, and the second b replaces 1 with 4.
  const auto value = parse_json_value(R"({"b":1,"a":2,"B":3,"b":4})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(json_value_text(*value), R"({"B":3,"a":2,"b":4})");

  // With Refuse a repeat is a fault, placed at the opening quote of the second b.
  const auto refused = parse_json_value(R"({"b":1,"a":2,"b":4})", RepeatedKeys::Refuse);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().full_text(), "duplicate field `b` at line 1 column 14");
}

TEST(JsonValue, WritesTreesPrettyWithSortedKeys) {
  const auto value = parse_json_value(R"({"z":[],"a":{"y":[1,{"c":null}],"x":{}},"m":"t\u0001"})");
  ASSERT_TRUE(value.has_value());
  // Nesting adds two spaces, empty arrays and objects stay on one line, and the control character
  // is written back as an escape.
  EXPECT_EQ(json_value_text(*value, JsonStyle::Pretty),
            "{\n  \"a\": {\n    \"x\": {},\n    \"y\": [\n      1,\n      {\n        \"c\": null\n      }\n    ]\n  },\n"
            "  \"m\": \"t\\u0001\",\n  \"z\": []\n}");
}

TEST(JsonValue, DescribesValuesAsFaultsNameThem) {
  struct Case {
    const char* json;
    const char* found;
  };
  // A string is quoted with its inner quotes escaped again, and floats use the description
  // spelling, with no plus in 1e39.
  constexpr Case kCases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"7", "integer `7`"},
      {"-1", "integer `-1`"},
      {"1.0", "floating point `1.0`"},
      {"1e39", "floating point `1e39`"},
      {"0.4", "floating point `0.4`"},
      {R"("a\"b")", R"(string "a\"b")"},
      {"[]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(describe_json_value(*parse_json_value(c.json)), c.found);
  }
  EXPECT_EQ(json_invalid_type(json(7), "a string"), "invalid type: integer `7`, expected a string");
}

TEST(JsonValue, ReadsTypedValuesFromAParsedTree) {
  EXPECT_EQ(read_json_value<std::string>(json("x")).value(), "x");
  EXPECT_EQ(read_json_value<std::string>(json(7)).error(),
            (JsonReadError{"invalid type: integer `7`, expected a string", 0, 0}));
  EXPECT_EQ(read_json_value<bool>(json("yes")).error().description,
            "invalid type: string \"yes\", expected a boolean");
  // The wrong sign is an invalid value, since -1 is still an integer; 2.5 below is an invalid
  // type.
  EXPECT_EQ(read_json_value<std::uint64_t>(json(-1)).error().description,
            "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(read_json_value<std::uint64_t>(json(2.5)).error().description,
            "invalid type: floating point `2.5`, expected u64");
  // null does not stand for an empty list.
  EXPECT_EQ(read_json_value<std::vector<std::string>>(json(nullptr)).error().description,
            "invalid type: null, expected a sequence");
  EXPECT_EQ(read_json_value<std::vector<std::string>>(json::array({"a", 1})).error().description,
            "invalid type: integer `1`, expected a string");
}

TEST(JsonValue, ReadErrorBecomesManifestInvalid) {
  // The message and hint speak of manifests in general; the exact fault and its place are expected
  // in log_detail.
  const AppError error = json_read_app_error(parse_json_value("[1,]").error());
  EXPECT_EQ(error.code, ErrorCode::ManifestInvalid);
  EXPECT_EQ(error.message, "A manifest could not be read as valid JSON.");
  EXPECT_EQ(error.hint, "Check the manifest for a trailing comma or an unquoted value.");
  EXPECT_EQ(error.log_detail, "trailing comma at line 1 column 4");
}

}  // namespace
}  // namespace tamber
