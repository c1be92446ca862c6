/*
 * Holds the JSON form of a pack listing fixed in both directions: parse_pack_listing reads text
 * into a PackListing, and serialize_pack_listing writes it back for comparison as exact text.
 * Reading accepts absent top-level keys and unknown keys, but one bad value refuses the listing as
 * a whole. Writing gives a fixed set of keys in a fixed order, so a change in key order, number
 * format or error wording fails here.
 */
#include "catalogue/pack_listing.h"

#include <gtest/gtest.h>

#include "json/writer.h"

namespace tamber {
namespace {

// Compared as one string, so the key order counts too. An unset tagline is written as null rather
// than left out, and a zero rating keeps its decimal point while the integer zeros have none.
constexpr std::string_view kDefaultListingText =
    R"({"categories":[],"ratingAverage":0.0,"ratingCount":0,"downloadCount":0,"featured":false,)"
    R"("staffPick":false,"publishedAt":"","updatedAt":"","sizeBytes":0,"tagline":null,)"
    R"("versionHistory":[],"screenshots":[]})";

TEST(PackListing, EmptyObjectIsTheDefaultListingAndWritesEveryKey) {
  auto listing = parse_pack_listing("{}");
  ASSERT_TRUE(listing) << listing.error().full_text();
  EXPECT_EQ(*listing, PackListing{});
  EXPECT_EQ(serialize_pack_listing(*listing), kDefaultListingText);
}

TEST(PackListing, ReadsAndWritesAFullListing) {
  // The input has spaces, an unknown key inside a history entry and an unknown "extra" object,
  // none of which reach the output. Whole numbers in float fields change form: angle 150 comes
  // back as 150.0.
  constexpr std::string_view kText =
      R"({ "categories": ["sciFi", "dark"], "ratingAverage": 4.8, "ratingCount": 1284,
           "downloadCount": 48210, "featured": true, "staffPick": true,
           "publishedAt": "2025-11-04T10:00:00.000Z", "updatedAt": "2026-06-18T10:00:00.000Z",
           "sizeBytes": 18446744073709551615, "tagline": "Turn your desktop into a launch window.",
           "versionHistory": [{"version": "1.2.0", "date": "2026-06-18T10:00:00.000Z", "notes": "Aurora.", "x": 1}],
           "screenshots": [{"angle": 150, "stops": [{"color": "#05060F", "at": 0}, {"color": "#1B2A5E", "at": 1}],
                            "pattern": "stars", "accents": ["#C7D0F5"], "intensity": 0.7, "vignette": 0.4,
                            "seed": 2101}],
           "extra": {"ignored": [1, 2, 3]} })";
  auto listing = parse_pack_listing(kText);
  ASSERT_TRUE(listing) << listing.error().full_text();
  // The nearest float to 4.8 is not the nearest double, so the literal needs its f suffix. The
  // writer must then give the short text 4.8, not the float's digits widened to a double.
  EXPECT_EQ(listing->rating_average, 4.8f);
  // This is 2^64 - 1, the largest unsigned 64-bit value. A detour through a double would round it
  // up to 2^64.
  EXPECT_EQ(listing->size_bytes, 18446744073709551615u);
  ASSERT_EQ(listing->version_history.size(), 1u);
  EXPECT_EQ(listing->version_history[0].notes, "Aurora.");
  EXPECT_EQ(serialize_pack_listing(*listing),
            R"({"categories":["sciFi","dark"],"ratingAverage":4.8,"ratingCount":1284,"downloadCount":48210,)"
            R"("featured":true,"staffPick":true,"publishedAt":"2025-11-04T10:00:00.000Z",)"
            R"("updatedAt":"2026-06-18T10:00:00.000Z","sizeBytes":18446744073709551615,)"
            R"("tagline":"Turn your desktop into a launch window.",)"
            R"("versionHistory":[{"version":"1.2.0","date":"2026-06-18T10:00:00.000Z","notes":"Aurora."}],)"
            R"("screenshots":[{"angle":150.0,"stops":[{"color":"#05060F","at":0.0},{"color":"#1B2A5E","at":1.0}],)"
            R"("pattern":"stars","accents":["#C7D0F5"],"intensity":0.7,"vignette":0.4,"seed":2101}]})");
}

TEST(PackListing, WholeRatingIsWrittenWithADecimalPoint) {
  auto listing = parse_pack_listing(R"({"ratingAverage": 5, "tagline": null})");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->rating_average, 5.0f);
  EXPECT_EQ(listing->tagline, std::nullopt);
  // The comma closes the match, so 5.00 or 5.01 would not pass for 5.0.
  EXPECT_NE(serialize_pack_listing(*listing).find(R"("ratingAverage":5.0,)"), std::string::npos);
}

TEST(PackListing, RefusesTheWholeListingOnOneBadValue) {
  struct Case {
    const char* text;
    const char* description;
  };
  // 4294967296 is 2^32, one past the largest u32. A number of the right kind but out of range is
  // an invalid value, while a fraction or a wrong JSON type is an invalid type.
  constexpr Case kCases[] = {
      {R"({"ratingCount": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"ratingCount": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"ratingCount": 1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"featured": true, "featured": false})", "duplicate field `featured`"},
      {R"({"versionHistory": [{"version": "1.0.0", "date": "2026-01-01"}]})", "missing field `notes`"},
      {R"({"staffPick": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({} x)", "trailing characters"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto listing = parse_pack_listing(c.text);
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().description, c.description);
  }
}

TEST(PackListing, MemberWritersMatchTheListingsOwnKeys) {
  PackListing listing;
  listing.version_history = {{"2.0.0", "2026-03-12T10:00:00.000Z", "Rebuilt."}};
  listing.screenshots = {ArtworkSpec{}};
  std::string members;
  JsonWriter writer(members);
  writer.begin_object();
  serialize_version_history(writer, listing.version_history);
  serialize_screenshots(writer, listing.screenshots);
  writer.end_object();
  const std::string whole = serialize_pack_listing(listing);
  // The two members are the last keys of a listing, so what follows the brace, closing brace
  // included, must be the end of the whole text. A new key written after the screenshots would
  // break this comparison.
  const std::string tail = members.substr(1);  // without the opening brace
  EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tamber
