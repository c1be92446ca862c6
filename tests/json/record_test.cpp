/*
 * Drives the field-table reader and writer with small enums and structs declared here, each bound
 * to its words or fields by an overload taking std::type_identity. read_both sends one input
 * through the text reader and, if it parses as a tree, through the tree reader; expect_faults
 * compares both errors with a table. Further tests check text positions, the nesting limit and
 * written output. Messages are compared character for character, so a change of wording in the
 * readers has to be matched here.
 */
#include "json/record.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "json/boxed_json.h"
#include "json/reader.h"
#include "json/value.h"

namespace tamber {
namespace {

enum class Shade : std::uint8_t { Light, Dark, Dim };
// The word for an enumerator stands at the index of its numeric value, so this list must keep the
// enum's order: "dark" at index 1 reads as Shade::Dark.
constexpr std::array<std::string_view, 3> kShadeWords{"light", "dark", "dim"};
// Found by argument-dependent lookup: Shade as template argument of std::type_identity makes this
// namespace an associated one, so templates in the headers can reach an overload declared after
// them.
std::span<const std::string_view> json_words(std::type_identity<Shade>) { return kShadeWords; }

enum class Side : std::uint8_t { Left, Right };
constexpr std::array<std::string_view, 2> kSideWords{"left", "right"};
std::span<const std::string_view> json_words(std::type_identity<Side>) { return kSideWords; }

enum class Only : std::uint8_t { One };
constexpr std::array<std::string_view, 1> kOnlyWords{"one"};
std::span<const std::string_view> json_words(std::type_identity<Only>) { return kOnlyWords; }

struct Point {
  float x = 0;
  float y = 0;
  Shade shade = Shade::Light;
  friend bool operator==(const Point&, const Point&) = default;
};

// The order here is the element order of the array form, so [1, 2, "light"] fills x, y and shade.
// Since none of the three may be left out, two elements are too few.
constexpr auto kPointFields = json_fields<Point>({
    json_field<&Point::x>("x", Presence::Required),
    json_field<&Point::y>("y", Presence::Required),
    json_field<&Point::shade>("shade", Presence::Required),
});
const JsonRecord<Point>& json_record(std::type_identity<Point>) {
  static constexpr JsonRecord<Point> record{"Point", kPointFields};
  return record;
}

// Required, optional and defaulted fields mixed, with a required one after the
// defaults so that the array form's length rule shows.
struct Item {
  std::string id;
  std::optional<std::string> label;
  std::vector<std::string> tags;
  // Not the enumerator with value zero, so a read without shade shows whether this initialiser was
  // kept: Dim is expected, where a zeroed value would give Light.
  Shade shade = Shade::Dim;
  std::uint32_t count = 0;
  std::optional<Point> at;
  std::vector<Point> points;
  // Starts out as an empty object rather than null, so a record read without settings writes them
  // as {}.
  BoxedJsonObject settings;
  friend bool operator==(const Item&, const Item&) = default;
};

// count is the last required field, at index 4, so the array form needs at least five elements.
// Presence::Optional accepts null and is not written when unset; Presence::Default covers an
// absent key but refuses null. Omit::WhenEmpty drops an empty points, whereas an empty tags is
// still written as [].
constexpr auto kItemFields = json_fields<Item>({
    json_field<&Item::id>("id", Presence::Required),
    json_field<&Item::label>("label", Presence::Optional),
    json_field<&Item::tags>("tags", Presence::Default),
    json_field<&Item::shade>("shade", Presence::Default),
    json_field<&Item::count>("count", Presence::Required),
    json_field<&Item::at>("at", Presence::Optional),
    json_field<&Item::points>("points", Presence::Default, Omit::WhenEmpty),
    json_field<&Item::settings>("settings", Presence::Default),
});
const JsonRecord<Item>& json_record(std::type_identity<Item>) {
  static constexpr JsonRecord<Item> record{"Item", kItemFields};
  return record;
}

// No field is required, so a case can give a single key and have its fault come from that value
// alone.
struct Numbers {
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  std::uint64_t u64 = 0;
  std::int32_t i32 = 0;
  std::int64_t i64 = 0;
  float f32 = 0;
  double f64 = 0;
  bool flag = false;
};

constexpr auto kNumbersFields = json_fields<Numbers>({
    json_field<&Numbers::u8>("u8", Presence::Default),
    json_field<&Numbers::u16>("u16", Presence::Default),
    json_field<&Numbers::u32>("u32", Presence::Default),
    json_field<&Numbers::u64>("u64", Presence::Default),
    json_field<&Numbers::i32>("i32", Presence::Default),
    json_field<&Numbers::i64>("i64", Presence::Default),
    json_field<&Numbers::f32>("f32", Presence::Default),
    json_field<&Numbers::f64>("f64", Presence::Default),
    json_field<&Numbers::flag>("flag", Presence::Default),
});
const JsonRecord<Numbers>& json_record(std::type_identity<Numbers>) {
  static constexpr JsonRecord<Numbers> record{"Numbers", kNumbersFields};
  return record;
}

// Reads through the text source and, when the input parses, through the
// parsed-value source too; both must agree unless the case says otherwise.
template <class T>
struct BothSources {
  JsonRead<T> text;
  // Empty when the input does not parse as a tree, for instance on a syntax fault; expect_faults
  // then checks the text result alone.
  std::optional<JsonRead<T>> value;
};

template <class T>
BothSources<T> read_both(std::string_view input) {
  BothSources<T> out{read_json_text<T>(input), std::nullopt};
  if (auto tree = parse_json_value(input)) out.value = read_json_value<T>(*tree);
  return out;
}

struct FaultCase {
  const char* name;
  std::string_view input;
  std::string_view description;
  std::string_view value_description = {};  // when the parsed-value source words it differently
  bool text_only = false;  // a parsed tree keeps one value per key, so repeats cannot reach the record
};

template <class T>
void expect_faults(std::span<const FaultCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = read_both<T>(c.input);
    ASSERT_FALSE(result.text.has_value());
    EXPECT_EQ(result.text.error().description, c.description);
    if (result.value && !c.text_only) {
      ASSERT_FALSE(result.value->has_value());
      EXPECT_EQ(result.value->error().description,
                c.value_description.empty() ? c.description : c.value_description);
      EXPECT_EQ(result.value->error().line, 0u);
    }
  }
}

TEST(JsonRecord, ReadsObjectFormWithDefaultsAndSkipsUnknownKeys) {
  const auto plain = read_both<Item>(R"({"count": 2, "id": "a"})");
  ASSERT_TRUE(plain.text.has_value()) << plain.text.error().full_text();
  EXPECT_EQ(plain.text->id, "a");
  EXPECT_EQ(plain.text->count, 2u);
  EXPECT_FALSE(plain.text->label);
  EXPECT_TRUE(plain.text->tags.empty());
  EXPECT_EQ(plain.text->shade, Shade::Dim);
  EXPECT_TRUE(plain.text->settings.get().is_object());
  EXPECT_EQ(*plain.value, plain.text);

  // ID is another key than id, so its number is skipped along with the nested extra value, and a
  // null label reads as an absent one. The record must equal the plain one.
  const auto extra = read_both<Item>(
      R"({"ID": 5, "extra": {"deep": [1, {"x": null}, "s\u00e9", -2.5e3]}, "id": "a", "count": 2, "label": null})");
  ASSERT_TRUE(extra.text.has_value()) << extra.text.error().full_text();
  EXPECT_EQ(*extra.text, *plain.text);
  EXPECT_EQ(*extra.value, plain.text);
}

TEST(JsonRecord, ReadsArrayFormUpToTheLastRequiredField) {
  const auto full = read_both<Item>(R"(["a", "L", ["t"], "dark", 3, [1, 2, "light"], [], {"k": 1}])");
  ASSERT_TRUE(full.text.has_value()) << full.text.error().full_text();
  EXPECT_EQ(full.text->label, "L");
  EXPECT_EQ(full.text->shade, Shade::Dark);
  EXPECT_EQ(full.text->at, (Point{1, 2, Shade::Light}));
  EXPECT_EQ(*full.value, full.text);

  // Five elements reach count at index 4. An optional field passed over can hold its place with
  // null, but a defaulted one needs a real value, hence [] for tags and "light" for shade.
  const auto shortest = read_both<Item>(R"(["a", null, [], "light", 3])");
  ASSERT_TRUE(shortest.text.has_value()) << shortest.text.error().full_text();
  EXPECT_FALSE(shortest.text->at);
  EXPECT_EQ(*shortest.value, shortest.text);
}

TEST(JsonRecord, RefusesFaultyRecords) {
  // The length in a short-array message is the index of the first field that cannot be filled in.
  // ["a"] reports 4, not 1: label, tags and shade can be left out, and count at 4 cannot. Faults
  // in members that are present come before missing fields, so {"count": "1"} complains of the
  // text rather than of id. On an overlong array the text reader stops after eight elements and
  // sees trailing characters, while the tree reader knows the full length, 9.
  static constexpr FaultCase kCases[] = {
      {"Empty", "{}", "missing field `id`"},
      {"FirstMissingInFieldOrder", R"({"label": "x"})", "missing field `id`"},
      {"LaterMissing", R"({"id": "a"})", "missing field `count`"},
      {"OtherCaseIsAnotherKey", R"({"ID": "a", "count": 1})", "missing field `id`"},
      {"RepeatedEqual", R"({"id": "a", "id": "a", "count": 1})", "duplicate field `id`", {}, true},
      {"RepeatedAfterNull", R"({"id": "a", "label": null, "label": "x", "count": 1})", "duplicate field `label`", {}, true},
      {"TypeErrorBeforeMissing", R"({"count": "1"})", "invalid type: string \"1\", expected u32"},
      {"Text", R"("a")", "invalid type: string \"a\", expected struct Item"},
      {"Null", "null", "invalid type: null, expected struct Item"},
      {"Number", "7", "invalid type: integer `7`, expected struct Item"},
      {"Boolean", "false", "invalid type: boolean `false`, expected struct Item"},
      {"ArrayEmpty", "[]", "invalid length 0, expected struct Item with 8 elements"},
      {"ArrayStopsBeforeRequiredAfterDefaults", R"(["a"])", "invalid length 4, expected struct Item with 8 elements"},
      {"ArrayStopsOneShort", R"(["a", null, [], "dim"])", "invalid length 4, expected struct Item with 8 elements"},
      {"ArrayNullForDefaultedList", R"(["a", null, null, "dim", 1])", "invalid type: null, expected a sequence"},
      {"ArrayTooLong", R"(["a", null, [], "dim", 1, null, [], {}, 9])", "trailing characters",
       "invalid length 9, expected fewer elements in array"},
      {"NestedArrayTooLong", R"({"id": "a", "count": 1, "at": [1, 2, "dim", 4]})", "trailing characters",
       "invalid length 4, expected fewer elements in array"},
      {"NestedShort", R"({"id": "a", "count": 1, "at": [1, 2]})", "invalid length 2, expected struct Point with 3 elements"},
      {"NestedWrongType", R"({"id": "a", "count": 1, "at": true})", "invalid type: boolean `true`, expected struct Point"},
      {"DefaultedListNull", R"({"id": "a", "count": 1, "tags": null})", "invalid type: null, expected a sequence"},
      {"ListOfText", R"({"id": "a", "count": 1, "tags": ["a", 2]})", "invalid type: integer `2`, expected a string"},
      {"ListElementNull", R"({"id": "a", "count": 1, "points": [null]})", "invalid type: null, expected struct Point"},
      {"SettingsArray", R"({"id": "a", "count": 1, "settings": []})", "invalid type: sequence, expected a map"},
      {"SettingsNull", R"({"id": "a", "count": 1, "settings": null})", "invalid type: null, expected a map"},
      {"RequiredTextNull", R"({"id": null, "count": 1})", "invalid type: null, expected a string"},
      {"DefaultedWordNull", R"({"id": "a", "count": 1, "shade": null})", "expected value",
       "invalid type: null, expected string or map"},
  };
  expect_faults<Item>(kCases);
}

// A word may be given as a string, or as an object with that word as its one key and null as its
// value.
TEST(JsonRecord, ReadsWordsExactly) {
  EXPECT_EQ(read_json_text<Shade>(R"("dim")").value(), Shade::Dim);
  EXPECT_EQ(read_json_text<Shade>(R"({"dark": null})").value(), Shade::Dark);
  EXPECT_EQ(read_json_value<Shade>(*parse_json_value(R"({"dark": null})")).value(), Shade::Dark);
  // Where the shape is wrong the text reader says just "expected value", while the tree reader
  // names what it found, so those rows carry two descriptions.
  static constexpr FaultCase kCases[] = {
      {"OtherCase", R"("Dark")", "unknown variant `Dark`, expected one of `light`, `dark`, `dim`"},
      {"Number", "0", "expected value", "invalid type: integer `0`, expected string or map"},
      {"Null", "null", "expected value", "invalid type: null, expected string or map"},
      {"List", R"(["dark"])", "expected value", "invalid type: sequence, expected string or map"},
      {"EmptyObject", "{}", "expected value", "invalid value: map, expected map with a single key"},
      {"TwoMembers", R"({"dark": null, "dim": null})", "expected value",
       "invalid value: map, expected map with a single key"},
      {"MemberNotNull", R"({"dark": 1})", "invalid type: integer `1`, expected unit"},
      {"UnknownMember", R"({"Dark": null})", "unknown variant `Dark`, expected one of `light`, `dark`, `dim`"},
  };
  expect_faults<Shade>(kCases);
  EXPECT_EQ(read_json_text<Side>(R"("up")").error().description, "unknown variant `up`, expected `left` or `right`");
  EXPECT_EQ(read_json_text<Only>(R"("two")").error().description, "unknown variant `two`, expected `one`");
}

TEST(JsonRecord, ChecksNumberKindsAndRanges) {
  const auto read = read_both<Numbers>(
      R"({"u8": 255, "u16": 65535, "u32": 4294967295, "u64": 18446744073709551615, "i32": -2147483648,
          "i64": -9223372036854775808, "f32": 1, "f64": -0, "flag": true})");
  ASSERT_TRUE(read.text.has_value()) << read.text.error().full_text();
  EXPECT_EQ(read.text->u8, 255);
  EXPECT_EQ(read.text->u64, 18446744073709551615u);
  EXPECT_EQ(read.text->i64, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(read.text->f32, 1.0f);
  EXPECT_TRUE(read.text->flag);

  // Kind is judged before range, and by spelling: 1e2 equals 100 but counts as floating point, an
  // invalid type for u32, while -1 is an integer outside the range, an invalid value. Doubles too
  // large for f32 are refused instead of becoming infinity.
  static constexpr FaultCase kCases[] = {
      {"FractionInInteger", R"({"u32": 1.0})", "invalid type: floating point `1.0`, expected u32"},
      {"ExponentInInteger", R"({"u32": 1e2})", "invalid type: floating point `100.0`, expected u32"},
      {"NegativeUnsigned", R"({"u32": -1})", "invalid value: integer `-1`, expected u32"},
      {"AboveU8", R"({"u8": 256})", "invalid value: integer `256`, expected u8"},
      {"AboveU16", R"({"u16": 65536})", "invalid value: integer `65536`, expected u16"},
      {"AboveU32", R"({"u32": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {"BelowI32", R"({"i32": -2147483649})", "invalid value: integer `-2147483649`, expected i32"},
      {"AboveI64", R"({"i64": 9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {"TextForInteger", R"({"u32": "1"})", "invalid type: string \"1\", expected u32"},
      {"TextForFloat", R"({"f32": "1"})", "invalid type: string \"1\", expected f32"},
      {"NullForFloat", R"({"f64": null})", "invalid type: null, expected f64"},
      {"F32Overflow", R"({"f32": 1e39})", "invalid value: floating point `1e39`, expected f32"},
      {"F32OverflowNegative", R"({"f32": -3.5e38})", "invalid value: floating point `-3.5e38`, expected f32"},
      {"TextForBoolean", R"({"flag": "true"})", "invalid type: string \"true\", expected a boolean"},
      {"NumberForBoolean", R"({"flag": 1})", "invalid type: integer `1`, expected a boolean"},
  };
  expect_faults<Numbers>(kCases);

  // Beyond 64 bits the number is still a whole number out of range; only the
  // text source keeps its digits.
  EXPECT_EQ(read_json_text<Numbers>(R"({"u64": 18446744073709551616})").error().description,
            "invalid value: integer `18446744073709551616`, expected u64");
  // 1e39 is too large for f32 in the cases above but fits f64, and 3.4028235e38, the largest
  // float, is still accepted.
  EXPECT_EQ(read_json_text<Numbers>(R"({"f64": 1e39, "f32": 3.4028235e38})").value().f64, 1e39);
  // Too small is no fault: the value rounds to zero.
  EXPECT_EQ(read_json_text<Numbers>(R"({"f32": 1e-50})").value().f32, 0.0f);
}

TEST(JsonRecord, PlacesFaultsInTheText) {
  // A missing field is reported at the closing brace, once the object has been read to its end.
  const auto missing = read_json_text<Item>("{\n  \"id\": \"a\"\n}");
  EXPECT_EQ(missing.error().full_text(), "missing field `count` at line 3 column 1");
  // The position is the opening quote of the second key. Its value 1 is of the wrong type as well,
  // but the repeat is found first.
  const auto repeated = read_json_text<Item>("{\"id\": \"a\",\n \"id\": 1}");
  EXPECT_EQ(repeated.error().full_text(), "duplicate field `id` at line 2 column 2");
  const auto wrong = read_json_text<Item>("{\"id\": \"a\", \"count\": -4}");
  EXPECT_EQ(wrong.error().full_text(), "invalid value: integer `-4`, expected u32 at line 1 column 22");
  const auto short_array = read_json_text<Point>("[1, 2]");
  EXPECT_EQ(short_array.error().full_text(), "invalid length 2, expected struct Point with 3 elements at line 1 column 6");
}

TEST(JsonRecord, CountsDepthInsideSkippedValuesAndRecords) {
  // The record is itself one level, so 126 arrays under an unknown key reach the limit of 127 and
  // one more passes it. Skipped values therefore count like kept ones.
  const auto wrap = [](std::size_t levels) {
    return R"({"id": "a", "count": 1, "skip": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  EXPECT_TRUE(read_json_text<Item>(wrap(126)).has_value());
  EXPECT_EQ(read_json_text<Item>(wrap(127)).error().description, "recursion limit exceeded");

  // Here the record and the settings object take two levels, which leaves 125 for the arrays.
  const auto settings = [](std::size_t levels) {
    return R"({"id": "a", "count": 1, "settings": {"s": )" + std::string(levels, '[') + std::string(levels, ']') + "}}";
  };
  EXPECT_TRUE(read_json_text<Item>(settings(125)).has_value());
  EXPECT_EQ(read_json_text<Item>(settings(126)).error().description, "recursion limit exceeded");
}

TEST(JsonRecord, WritesFieldsInOrderAndLeavesOutWhatTheRulesSay) {
  Item item;
  item.id = "a";
  item.count = 3;
  // label and at are unset and points is empty, so these three are left out; the empty tags and
  // settings are written.
  EXPECT_EQ(write_json_text(item), R"({"id":"a","tags":[],"shade":"dim","count":3,"settings":{}})");

  item.label = "L\t";
  item.at = Point{1.5f, -0.0f, Shade::Dark};
  item.points = {Point{}};
  // Given as b, a, the keys come back sorted, and 2.0 stays a float in the output.
  item.settings = BoxedJsonObject(*parse_json_value(R"({"b": [1, 2.0], "a": null})"));
  const std::string compact = write_json_text(item);
  EXPECT_EQ(compact,
            R"({"id":"a","label":"L\t","tags":[],"shade":"dim","count":3,"at":{"x":1.5,"y":-0.0,"shade":"dark"},)"
            R"("points":[{"x":0.0,"y":0.0,"shade":"light"}],"settings":{"a":null,"b":[1,2.0]}})");
  // Zeros of either sign compare equal, so the text above, not this round trip, is what checks the
  // -0.0.
  EXPECT_EQ(read_json_text<Item>(compact).value(), item);
  EXPECT_EQ(read_json_text<Item>(write_json_text(item, JsonStyle::Pretty)).value(), item);
}

}  // namespace
}  // namespace tamber
