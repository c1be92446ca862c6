/*
 * These tests fix the JSON form of an undo record: what win_restore_json writes, and what
 * read_win_restore_text accepts or refuses. A written record must read back equal to the original.
 * The reader is lenient about key order and unknown keys, but strict about missing, repeated,
 * mistyped or out of range fields, and its error text is compared in full.
 */
#include "platform/win_theme/registry_values.h"

#include <gtest/gtest.h>

#include "json/value.h"

namespace tamber {
namespace {

TEST(WinRestoreJson, WritesKeysInAscendingOrder) {
  // One entry per kind of value. 4294967295 is the largest 32 bit number and must not turn
  // negative, and the bytes 0 and 255 are the limits of a binary element.
  const WinRestore record{{{"K", "", RegVal::dword(4294967295U)},
                           {"K", "b", RegVal::binary({0, 255})},
                           {"K", "s", RegVal::sz("t")},
                           {"K", "e", RegVal::expand_sz("%x%")},
                           {"K", "a", RegVal::absent()}},
                          RegistryPostAction::BroadcastColor};
  const std::string text = json_value_text(win_restore_json(record));
  // Keys are sorted within each object, so post precedes writes and name precedes path, while the
  // entries of the array keep the order of the record. An absent value is written without a value
  // key.
  EXPECT_EQ(text,
            R"({"post":"broadcastColor","writes":[)"
            R"({"name":"","path":"K","value":{"kind":"dword","value":4294967295}},)"
            R"({"name":"b","path":"K","value":{"kind":"binary","value":[0,255]}},)"
            R"({"name":"s","path":"K","value":{"kind":"sz","value":"t"}},)"
            R"({"name":"e","path":"K","value":{"kind":"expandSz","value":"%x%"}},)"
            R"({"name":"a","path":"K","value":{"kind":"absent"}}]})");
  EXPECT_EQ(read_win_restore_text(text), record);
}

TEST(WinRestoreJson, ReadsKeysInAnyOrderAndIgnoresUnknownOnes) {
  // Here value comes before kind, so the reader cannot rely on knowing the kind first. An absent
  // entry may carry a null value, which is ignored like the unknown keys.
  const auto record = read_win_restore_text(
      R"({"writes":[{"value":{"value":null,"kind":"absent"},"extra":1,"path":"P","name":"N"}],"post":"none","x":[]})");
  ASSERT_TRUE(record.has_value()) << record.error();
  EXPECT_EQ(*record, (WinRestore{{{"P", "N", RegVal::absent()}}, RegistryPostAction::None}));
}

TEST(WinRestoreJson, RefusesEveryMalformedRecord) {
  struct Case {
    const char* name;
    const char* text;
    const char* fault;
  };
  // Most faults begin with the fields that lead to the bad value, such as "writes: value:",
  // without the index of the entry. A repeated key is reported by its position in the text
  // instead: in the first such case the second "post" opens at column 16, in the nested one the
  // second "path" opens at column 38. The number cases sit just outside the range, 4294967296 and
  // -1 for 32 bits and 256 for a byte. A name may be empty but not left out.
  constexpr Case kCases[] = {
      {"null", "null", "invalid type: null, expected struct WinRestore"},
      {"no post", R"({"writes":[]})", "missing field `post`"},
      {"no writes", R"({"post":"none"})", "missing field `writes`"},
      {"unknown post", R"({"post":"reboot","writes":[]})", "post: unknown variant `reboot`"},
      {"repeated key", R"({"post":"none","post":"none","writes":[]})", "duplicate field `post` at line 1 column 16"},
      {"repeated inner key",
       R"({"post":"none","writes":[{"path":"P","path":"Q","name":"","value":{"kind":"absent"}}]})",
       "duplicate field `path` at line 1 column 38"},
      {"no name", R"({"post":"none","writes":[{"path":"P","value":{"kind":"absent"}}]})", "writes: missing field `name`"},
      {"no kind", R"({"post":"none","writes":[{"path":"P","name":"","value":{}}]})", "writes: missing field `kind`"},
      {"unknown kind", R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"qword","value":1}}]})",
       "writes: kind: unknown variant `qword`"},
      {"dword without value", R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"dword"}}]})",
       "writes: missing field `value`"},
      {"dword too big",
       R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"dword","value":4294967296}}]})",
       "writes: value: 4294967296 is out of range for u32"},
      {"negative dword", R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"dword","value":-1}}]})",
       "writes: value: -1 is out of range for u32"},
      {"fractional dword",
       R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"dword","value":1.5}}]})",
       "writes: value: invalid type: floating point `1.5`, expected u32"},
      {"byte too big", R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"binary","value":[256]}}]})",
       "writes: value: 256 is out of range for u8"},
      {"text as number", R"({"post":"none","writes":[{"path":"P","name":"","value":{"kind":"sz","value":7}}]})",
       "writes: value: invalid type: integer `7`, expected a string"},
      {"path as number", R"({"post":"none","writes":[{"path":1,"name":"","value":{"kind":"absent"}}]})",
       "writes: path: invalid type: integer `1`, expected a string"},
      {"writes as object", R"({"post":"none","writes":{}})", "writes: invalid type: map, expected a sequence"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto record = read_win_restore_text(c.text);
    // An ASSERT, because error() may only be read when the result holds no record.
    ASSERT_FALSE(record.has_value());
    EXPECT_EQ(record.error(), c.fault);
  }
}

}  // namespace
}  // namespace tamber
