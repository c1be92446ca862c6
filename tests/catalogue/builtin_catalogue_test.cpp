/*
 * Reads the built-in catalogue document through read_seed_file and compares the result, field by
 * field, with figures written out here. The creators and the table of expected packs are matched
 * by position, so the order of the document is part of what is checked, and a change to its data
 * needs the same change here. Lists are compared as comma-joined text, which lets the table stay
 * constexpr and shows a difference in one line. The last tests feed small documents of their own
 * to the reader, to fix what it skips, what it lets be absent and what it refuses.
 */
#include "catalogue/builtin_catalogue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/builtin_catalogue_document.h"
#include "json/codec.h"

namespace tamber {
namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so need a void function.
// When reading fails, the caller gets an empty SeedFile, and its own size or count check then
// fails as well.
SeedFile builtin_seed_file() {
  auto seed = read_seed_file(builtin_catalogue_document());
  EXPECT_TRUE(seed) << seed.error().full_text();
  return seed.value_or(SeedFile{});
}

// Joins the JSON words of enum values in their order, repeats included: Windows then Linux gives
// "windows,linux", and an empty list gives "".
template <class E>
std::string words_of(const std::vector<E>& values) {
  std::string text;
  for (const E& value : values) text += (text.empty() ? "" : ",") + std::string(json_word(value));
  return text;
}

std::string join(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) text += (text.empty() ? "" : ",") + t;
  return text;
}

TEST(BuiltinCatalogue, HasTheNineCreators) {
  const SeedFile seed = builtin_seed_file();
  // One date per creator, in document order; the time of day, 09:00 for all of them, is added in
  // the loop.
  constexpr const char* kDates[] = {"2026-08-10", "2025-03-14", "2025-01-22", "2025-06-02", "2024-11-08",
                                    "2025-04-19", "2025-02-11", "2024-09-30", "2025-05-27"};
  // Must stop the test on a mismatch: the lines below index creators[0], and the loop reads
  // kDates[i] for each creator.
  ASSERT_EQ(seed.creators.size(), 9u);
  EXPECT_EQ(seed.creators[0].id, "tamber");
  EXPECT_EQ(seed.creators[0].name, "Tamber");
  EXPECT_EQ(seed.creators[0].bio, "Your own pack studio.");
  for (std::size_t i = 0; i < seed.creators.size(); ++i) {
    SCOPED_TRACE(seed.creators[i].id);
    EXPECT_EQ(seed.creators[i].joined_at, std::string(kDates[i]) + "T09:00:00.000Z");
    EXPECT_TRUE(seed.creators[i].bio.has_value());
    // The first creator is excused from having a url, but nothing here demands that it has none.
    if (i > 0) {
      EXPECT_TRUE(seed.creators[i].url.has_value());
    }
  }
}

// One row of expected figures. Lists are comma-joined strings in document order, to be compared
// with what join and words_of return.
struct ExpectedPack {
  const char* id;
  const char* name;
  const char* version;
  int creator;  // position in the creators list, from 1
  const char* platforms;
  const char* tags;
  // Component types with repeats kept: a pack with two desktop widgets names desktopWidget twice.
  const char* components;
  const char* categories;
  bool featured;
  bool staff_pick;
  // Compared for exact equality, so it is a float with f-suffixed literals in the table: the
  // double 4.8 is not equal to 4.8f.
  float rating;
  std::uint32_t ratings;
  std::uint32_t downloads;
  // Day only, as is the next field; the test appends "T10:00:00.000Z" to both.
  const char* published;
  const char* updated;
  std::uint64_t size;
  // Newest first, so the first entry repeats the version field and the last is the first release.
  const char* versions;
  std::size_t screenshots;
  const char* tagline;
};

// Row i is checked against pack i of the document, so a pack added in the middle needs its row at
// the same place. The last row matters too: the test expects a different licence and a thumbnail
// for whichever pack comes last.
constexpr ExpectedPack kPacks[] = {
    {"orbital-night", "Orbital Night", "1.2.0", 2, "windows", "space,dark,interactive,minimal",
     "wallpaper,lockScreenWallpaper,desktopWidget,desktopOverlay,accentPalette,typographyPreset,soundScheme",
     "sciFi,dark,minimal,interactive", true, true, 4.8f, 1284, 48210, "2025-11-04", "2026-06-18", 18874368,
     "1.2.0,1.1.0,1.0.0", 2, "Turn your desktop into a launch window."},
    {"neon-terminal", "Neon Terminal", "2.0.1", 3, "windows,linux", "developer,terminal,dark,interactive",
     "wallpaper,desktopWidget,desktopWidget,desktopOverlay,accentPalette,typographyPreset,soundScheme,"
     "windowAppearance",
     "developer,dark,interactive", false, true, 4.6f, 842, 26140, "2025-08-19", "2026-05-30", 12582912,
     "2.0.1,2.0.0,1.0.0", 1, "Phosphor green, all the way down."},
    {"moss-archive", "Moss Archive", "1.0.3", 4, "windows", "cozy,nature,minimal,green",
     "wallpaper,desktopWidget,accentPalette,typographyPreset,soundScheme", "cozy,minimal", false, true, 4.7f, 512,
     19430, "2026-01-28", "2026-04-11", 9437184, "1.0.3,1.0.0", 0, "For desks that want to be a forest floor."},
    {"ember-grid", "Ember Grid", "1.4.0", 5, "windows", "gaming,dark,warm,interactive",
     "wallpaper,desktopWidget,desktopWidget,desktopOverlay,accentPalette,typographyPreset,taskbarAppearance",
     "gaming,dark,interactive", false, false, 4.4f, 967, 31280, "2025-09-12", "2026-07-02", 22020096,
     "1.4.0,1.0.0", 1, "Charred black, lit from underneath."},
    {"ocean-glass", "Ocean Glass", "1.1.0", 6, "windows,macos", "minimal,calm,blue,glass",
     "wallpaper,desktopWidget,accentPalette,typographyPreset,startMenuAppearance", "minimal,cozy", true, false,
     4.9f, 2103, 61540, "2025-07-07", "2026-03-21", 14680064, "1.1.0,1.0.0", 1, "Deep water, quiet desk."},
    {"mono-studio", "Mono Studio", "3.0.0", 7, "windows,linux,macos", "minimal,monochrome,developer,typography",
     "wallpaper,desktopWidget,accentPalette,typographyPreset", "minimal,developer", false, true, 4.5f, 634, 17820,
     "2025-05-15", "2026-06-01", 6291456, "3.0.0,2.0.0,1.0.0", 0, "Every grey, exactly once."},
    {"retro-circuit", "Retro Circuit", "1.0.0", 8, "windows", "retro,interactive,neon,sci-fi",
     "wallpaper,desktopWidget,desktopWidget,desktopOverlay,accentPalette,typographyPreset,soundScheme",
     "retro,sciFi,interactive", false, false, 4.2f, 388, 12760, "2026-02-14", "2026-02-14", 11534336, "1.0.0", 0,
     "Loud, on purpose."},
    {"lunar-minimal", "Lunar Minimal", "2.1.0", 2, "windows", "minimal,dark,quiet",
     "wallpaper,desktopWidget,accentPalette", "minimal,dark", false, false, 4.6f, 741, 23890, "2025-10-02",
     "2026-05-09", 5242880, "2.1.0,1.0.0", 0, "Install it and forget it."},
    {"pixel-workshop", "Pixel Workshop", "1.3.2", 8, "windows", "retro,gaming,cozy,interactive",
     "wallpaper,desktopWidget,desktopWidget,accentPalette,typographyPreset,soundScheme", "gaming,retro,cozy", false,
     false, 4.3f, 276, 8940, "2026-03-08", "2026-06-25", 16777216, "1.3.2,1.0.0", 0,
     "A games studio desk, not a launcher."},
    {"crimson-core", "Crimson Core", "1.2.1", 5, "windows", "gaming,dark,red,interactive",
     "wallpaper,desktopWidget,desktopOverlay,accentPalette,typographyPreset,taskbarAppearance,startMenuAppearance",
     "gaming,dark", false, false, 4.1f, 455, 14320, "2025-12-01", "2026-04-27", 20971520, "1.2.1,1.0.0", 0,
     "Subtlety is not the goal."},
    {"frost-signal", "Frost Signal", "1.0.2", 9, "windows,linux", "sci-fi,minimal,cold,interactive",
     "wallpaper,desktopWidget,desktopOverlay,accentPalette,typographyPreset", "sciFi,minimal,interactive", false,
     true, 4.7f, 598, 21470, "2026-04-02", "2026-07-14", 10485760, "1.0.2,1.0.0", 0,
     "Cold, precise, mostly empty."},
    {"quiet-library", "Quiet Library", "1.1.1", 4, "windows", "cozy,warm,reading,minimal",
     "wallpaper,desktopWidget,desktopOverlay,accentPalette,typographyPreset,soundScheme", "cozy,minimal", true, true,
     4.9f, 1520, 39610, "2025-10-21", "2026-06-30", 13631488, "1.1.1,1.0.0", 1,
     "Lamplight, old bindings, no notifications."},
    {"tamber-pack1", "Tamber Cursor Pack", "1.0.0", 1, "windows", "cursors,minimal,custom",
     "cursorSet,windowAppearance", "minimal", false, false, 5.0f, 1, 1, "2026-08-10", "2026-08-10", 0, "1.0.0", 0,
     "Your custom cursors, applied for real."},
};

TEST(BuiltinCatalogue, HasTheThirteenPacksWithTheirFigures) {
  const SeedFile seed = builtin_seed_file();
  // Stops the test before kPacks[i] could be read past its end.
  ASSERT_EQ(seed.packs.size(), std::size(kPacks));
  for (std::size_t i = 0; i < seed.packs.size(); ++i) {
    const ExpectedPack& expected = kPacks[i];
    const PackManifest& manifest = seed.packs[i].manifest;
    const PackListing& listing = seed.packs[i].listing;
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(manifest.schema_version, 1u);
    EXPECT_EQ(manifest.id, expected.id);
    EXPECT_EQ(manifest.name, expected.name);
    EXPECT_EQ(manifest.version, expected.version);
    EXPECT_EQ(manifest.minimum_app_version, "0.1.0");
    // The table counts creators from 1: orbital-night has 2, which is creators[1]. A wrong number
    // makes at() throw, which gtest reports as a failure, where operator[] would read outside the
    // list.
    EXPECT_EQ(manifest.author.id, seed.creators.at(static_cast<std::size_t>(expected.creator - 1)).id);
    EXPECT_EQ(manifest.author.name, seed.creators.at(static_cast<std::size_t>(expected.creator - 1)).name);
    EXPECT_EQ(words_of(manifest.supported_platforms), expected.platforms);
    EXPECT_EQ(join(manifest.tags), expected.tags);
    std::vector<ComponentType> types;
    for (const PackComponent& component : manifest.components) types.push_back(component.type);
    EXPECT_EQ(words_of(types), expected.components);
    // True for the thirteenth pack, where i is 12. A pack appended after it would take over the
    // two exceptions below unless this condition is changed.
    const bool last = i + 1 == seed.packs.size();
    EXPECT_EQ(manifest.license, last ? "All rights reserved" : "Tamber Standard License");
    // The optional is spelled out because a string literal and std::nullopt have no common type
    // for the conditional operator. The packs before the last must have no thumbnail at all.
    EXPECT_EQ(manifest.thumbnail, last ? std::optional<std::string>("windows/window_outline.png") : std::nullopt);

    EXPECT_EQ(join(listing.categories), expected.categories);
    EXPECT_EQ(listing.featured, expected.featured);
    EXPECT_EQ(listing.staff_pick, expected.staff_pick);
    EXPECT_EQ(listing.rating_average, expected.rating);
    EXPECT_EQ(listing.rating_count, expected.ratings);
    EXPECT_EQ(listing.download_count, expected.downloads);
    EXPECT_EQ(listing.published_at, std::string(expected.published) + "T10:00:00.000Z");
    EXPECT_EQ(listing.updated_at, std::string(expected.updated) + "T10:00:00.000Z");
    EXPECT_EQ(listing.size_bytes, expected.size);
    EXPECT_EQ(listing.tagline, expected.tagline);
    EXPECT_EQ(listing.screenshots.size(), expected.screenshots);
    std::vector<std::string> versions;
    for (const VersionEntry& entry : listing.version_history) versions.push_back(entry.version);
    EXPECT_EQ(join(versions), expected.versions);
    // Calling front() or back() on an empty vector is undefined, so the test has to stop here.
    ASSERT_FALSE(listing.version_history.empty());
    // Ties the history to the listing dates, newest entry first. With a single entry, as in
    // retro-circuit, front and back are the same, so its published and updated dates must be
    // equal.
    EXPECT_EQ(listing.version_history.front().date, listing.updated_at);
    EXPECT_EQ(listing.version_history.back().date, listing.published_at);
  }
}

// The weather widget prints its unit as given after the degree sign: one
// built-in widget once said "celsius", and showed "21°celsius".
TEST(BuiltinCatalogue, WeatherWidgetsGiveTheirUnitAsCOrF) {
  const SeedFile seed = builtin_seed_file();
  // Counted so that the test cannot pass by finding no weather widget to look at.
  std::size_t weather_widgets = 0;
  for (const PackSeed& pack : seed.packs) {
    for (const PackComponent& component : pack.manifest.components) {
      // Components without a widget are passed over first, since the type can be read only through
      // a widget that is there.
      if (!component.widget || component.widget->type != WidgetType::Weather) continue;
      ++weather_widgets;
      SCOPED_TRACE(pack.manifest.id + "/" + component.id);
      // A const reference, on which operator[] with a missing key is undefined; contains() has to
      // be asked first.
      const nlohmann::json& settings = component.widget->settings.get();
      // Absent, the widget shows its default, "C".
      const nlohmann::json unit = settings.contains("unit") ? settings["unit"] : nlohmann::json("C");
      // A unit that is present but null, a number or in lower case equals neither string and
      // fails; the default stands in for an absent key alone.
      EXPECT_TRUE(unit == "C" || unit == "F") << unit.dump();
    }
  }
  EXPECT_GT(weather_widgets, 0u);
}

// The creators list is present and filled, so the error must name the other required key.
TEST(BuiltinCatalogue, RefusesADocumentWithoutPacks) {
  auto seed = read_seed_file(R"({"creators": [{"id": "tamber", "name": "Tamber", "joinedAt": "t"}]})");
  ASSERT_FALSE(seed);
  EXPECT_EQ(seed.error().description, "missing field `packs`");
}

// A bio given as null and a url left out both read as nullopt. Unknown top-level keys are passed
// over whatever they hold, and an empty packs list is accepted, unlike an absent one.
TEST(BuiltinCatalogue, SkipsOtherKeysAndReadsCreatorsWithoutBioOrUrl) {
  auto seed = read_seed_file(
      R"({"$comment": "offline data", "packs": [], "extra": {"a": [1]},
          "creators": [{"id": "tamber", "name": "Tamber", "bio": null, "joinedAt": "2026-08-10T09:00:00.000Z"}]})");
  ASSERT_TRUE(seed) << seed.error().full_text();
  ASSERT_EQ(seed->creators.size(), 1u);
  EXPECT_EQ(seed->creators[0].bio, std::nullopt);
  EXPECT_EQ(seed->creators[0].url, std::nullopt);
  EXPECT_TRUE(seed->packs.empty());
}

// Reading is all or nothing: the broken pack is not dropped from an otherwise readable file. Both
// of its objects are empty, and the error is about schemaVersion, a manifest field, so the
// manifest is what gets reported.
TEST(BuiltinCatalogue, OneBadListingMakesTheWholeDocumentUnreadable) {
  auto seed = read_seed_file(R"({"creators": [], "packs": [{"manifest": {}, "listing": {}}]})");
  ASSERT_FALSE(seed);
  EXPECT_EQ(seed.error().description, "missing field `schemaVersion`");
}

}  // namespace
}  // namespace tamber
