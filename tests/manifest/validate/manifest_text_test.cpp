/*
 * Checks how manifest text becomes a PackManifest, and what the user and the log are told when it
 * cannot. The tests start from one small valid manifest and edit copies of it, so the expected
 * positions depend on its exact layout. Parsing only concerns size, syntax and required fields
 * here; the content rules are tested separately.
 */
#include "manifest/validate/manifest_text.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

constexpr std::string_view kManifest = R"({
  "schemaVersion": 1,
  "id": "neon-city",
  "name": "Neon City",
  "version": "1.0.0",
  "description": "A city at night.",
  "author": {"id": "studio-9", "name": "Studio Nine"},
  "license": "MIT",
  "supportedPlatforms": ["windows"],
  "minimumAppVersion": "1.0.0",
  "components": []
})";

// The message and hint are for the user, while detail is compared with the log text, which keeps
// the parser's wording and position.
struct Refusal {
  const char* name;
  std::string text;
  std::string message;
  std::string hint;
  std::string detail;
};

TEST(ManifestText, ReadsAManifestAndIgnoresUnknownKeys) {
  std::string text(kManifest);
  // rfind picks the outermost closing brace, so the unknown key lands at the top level.
  text.insert(text.rfind('}'), R"(, "extra": {"nested": [1, {"deep": null}]})");
  const Result<PackManifest> manifest = parse_manifest_text(text);
  ASSERT_TRUE(manifest) << debug_string(manifest.error());
  EXPECT_EQ(manifest->id, "neon-city");
  EXPECT_EQ(manifest->author.name, "Studio Nine");
}

TEST(ManifestText, UnreadableTextGivesLineColumnAndAShortHint) {
  std::string trailing_comma(kManifest);
  trailing_comma.insert(trailing_comma.rfind(']') + 1, ",");
  std::string missing_id(kManifest);
  missing_id.erase(missing_id.find("  \"id\": \"neon-city\",\n"), 21);
  std::string unquoted(kManifest);
  unquoted.replace(unquoted.find("\"MIT\""), 5, "MIT");
  const Refusal cases[] = {
      {"empty file", "", "This pack's manifest.json could not be read (line 1, column 1).",
       "EOF while parsing a value.", "EOF while parsing a value at line 1 column 1"},
      {"byte-order mark", "\xEF\xBB\xBF" + std::string(kManifest),
       "This pack's manifest.json could not be read (line 1, column 1).", "Expected value.",
       "expected value at line 1 column 1"},
      {"trailing comma", trailing_comma, "This pack's manifest.json could not be read (line 12, column 1).",
       "Trailing comma.", "trailing comma at line 12 column 1"},
      {"missing field", missing_id, "This pack's manifest.json could not be read (line 11, column 1).",
       "Missing field `id`.", "missing field `id` at line 11 column 1"},
      {"unquoted value", unquoted, "This pack's manifest.json could not be read (line 8, column 14).",
       "Expected value.", "expected value at line 8 column 14"},
      {"missing closing brace", std::string(kManifest.substr(0, kManifest.size() - 1)),
       "This pack's manifest.json could not be read (line 12, column 1).", "EOF while parsing an object.",
       "EOF while parsing an object at line 12 column 1"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<PackManifest> manifest = parse_manifest_text(c.text);
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().code, ErrorCode::ManifestInvalid);
    EXPECT_EQ(manifest.error().message, c.message);
    EXPECT_EQ(manifest.error().hint, c.hint);
    EXPECT_EQ(manifest.error().log_detail, c.detail);
  }
}

TEST(ManifestText, SizeLimitIsTwoMebibytes) {
  std::string text(kManifest);
  // Trailing spaces are valid JSON whitespace, so only the size changes; a text of exactly the
  // limit is accepted.
  text.resize(kMaxManifestBytes, ' ');
  EXPECT_TRUE(parse_manifest_text(text));

  text.push_back(' ');
  const Result<PackManifest> refused = parse_manifest_text(text);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            new_app_error(ErrorCode::ManifestInvalid, "This pack's manifest.json is unreasonably large."));
  // Refused before decoding: what lies past the limit is never read.
  text.replace(text.size() - 1, 1, "}");
  EXPECT_EQ(parse_manifest_text(text).error().message, "This pack's manifest.json is unreasonably large.");
}

}  // namespace
}  // namespace tamber
