/*
 * Runs the JSON writer into strings owned by the caller and compares the whole output, so a stray
 * comma, space or line break fails a test. One helper makes the same sequence of calls for the
 * compact and the pretty style, which keeps the two expected texts comparable. The other tests
 * cover string escaping and several writers in turn appending to one string.
 */
#include "json/writer.h"

#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// A small document with every kind of value, empty containers and nesting.
void write_sample(JsonWriter& w) {
  w.begin_object();
  w.member("name", "Neon");
  w.member("count", std::uint64_t{3});
  w.member("delta", std::int64_t{-2});
  w.member("scale", 1.0f);
  // The sum is not the double nearest to 0.3, so it takes 17 significant digits to write it as
  // 0.30000000000000004. Shortening it to 0.3 would change the value.
  w.member("ratio", 0.1 + 0.2);
  w.member("on", true);
  w.null_member("none");
  w.key("tags");
  w.begin_array();
  w.string("a");
  w.begin_object();
  w.end_object();
  w.end_array();
  w.key("empty");
  w.begin_array();
  w.end_array();
  w.key("nested");
  w.begin_object();
  w.key("deeper");
  w.begin_array();
  w.u64(1);
  w.end_array();
  w.end_object();
  w.end_object();
}

TEST(JsonWriter, WritesCompactWithoutWhiteSpace) {
  std::string out;
  JsonWriter w(out);
  write_sample(w);
  EXPECT_EQ(out,
            R"({"name":"Neon","count":3,"delta":-2,"scale":1.0,"ratio":0.30000000000000004,"on":true,"none":null,)"
            R"("tags":["a",{}],"empty":[],"nested":{"deeper":[1]}})");
}

TEST(JsonWriter, WritesPrettyWithTwoSpacesAndNoFinalLineBreak) {
  std::string out;
  JsonWriter w(out, JsonStyle::Pretty);
  write_sample(w);
  EXPECT_EQ(out,
            "{\n"
            "  \"name\": \"Neon\",\n"
            "  \"count\": 3,\n"
            "  \"delta\": -2,\n"
            "  \"scale\": 1.0,\n"
            "  \"ratio\": 0.30000000000000004,\n"
            "  \"on\": true,\n"
            "  \"none\": null,\n"
            "  \"tags\": [\n"
            "    \"a\",\n"
            "    {}\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"nested\": {\n"
            "    \"deeper\": [\n"
            "      1\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST(JsonWriter, EscapesOnlyWhatJsonNeeds) {
  std::string out;
  JsonWriter w(out);
  static constexpr char kText[] = "tab\t quote\" back\\ lf\n cr\r ff\f bs\b nul\0 esc\x1b del\x7f /\xC3\xA9";
  // The length is passed because the text holds a nul; a length found by searching for the
  // terminator would stop there. The 1 taken off is the literal's own terminator.
  w.string(std::string_view(kText, sizeof kText - 1));
  EXPECT_EQ(out, "\"tab\\t quote\\\" back\\\\ lf\\n cr\\r ff\\f bs\\b nul\\u0000 esc\\u001b del\x7f /\xC3\xA9\"");
}

TEST(JsonWriter, AppendsToTheCallersBufferLineByLine) {
  std::string log;
  for (int i = 0; i < 2; ++i) {
    JsonWriter w(log);
    w.begin_object();
    w.member("level", "info");
    w.member("detail", std::optional<std::string>{});
    w.end_object();
    log.push_back('\n');
  }
  EXPECT_EQ(log, "{\"level\":\"info\",\"detail\":null}\n{\"level\":\"info\",\"detail\":null}\n");
}

}  // namespace
}  // namespace tamber
