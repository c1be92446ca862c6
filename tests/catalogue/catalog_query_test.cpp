/*
 * Follows a catalogue query from its JSON form to the answer. The first tests run
 * answer_catalog_query on a small catalogue built in memory and compare the ids it returns, in
 * order, for sorting, searching, filtering and limiting. The next group reads CatalogQuery from
 * JSON, as a value, as text and as a command argument, and fixes the wording of refusals. The last
 * two run query_catalog over a test database, once with stored packs and once with a table gone.
 * Expected lists depend on the sample packs' figures and texts, so changing one sample pack can
 * alter several tests.
 */
#include "catalogue/catalog_query.h"

#include <gtest/gtest.h>

#include "app/command.h"
#include "json/reader.h"
#include "json/value.h"
#include "support/pack_records.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::component_of;
using testing::pack_record;
using testing::ids_of;
using Ids = std::vector<std::string>;

// Sets the listing fields that the sorts and the category filter are tested with and leaves the
// others at their defaults.
PackListing listing(std::vector<std::string> categories, float rating, std::uint32_t downloads,
                    bool featured = false) {
  PackListing out;
  out.categories = std::move(categories);
  out.rating_average = rating;
  out.download_count = downloads;
  out.featured = featured;
  return out;
}

// Five packs in load order, with trending scores 15, 40, 100, 20, 30.
LoadedCatalogue sample_catalogue() {
  // The load order differs from the trending, name and download orders expected below, so an
  // answer left unsorted is noticed.
  LoadedCatalogue catalogue;
  PackRecord neon = pack_record("neon-grid");
  neon.manifest.name = "Neon Grid";
  neon.manifest.description = "Gridlines of light.";
  // The capital in "Dark" separates two rules: search ignores case, while the tag filter compares
  // exactly.
  neon.manifest.tags = {"terminal", "Dark"};
  // An unusual version that occurs in no other field, so a search for it finds nothing unless
  // versions are searched.
  neon.manifest.version = "9.9.9";
  neon.listing = listing({"sciFi", "gaming"}, 5.0f, 100);
  // This widget makes the pack count as interactive; the overlay on moss does the same there.
  neon.manifest.components.push_back(component_of(ComponentType::DesktopWidget));

  PackRecord ember = pack_record("ember");
  ember.manifest.name = "Ember";
  ember.manifest.description = "Charred black, lit from underneath.";
  ember.manifest.supported_platforms = {Platform::Linux};
  // Featured, with neither rating nor downloads: second when trending, last by downloads.
  ember.listing = listing({"retro"}, 0.0f, 0, true);
  ember.origin = PackOrigin::Bundled;

  PackRecord ocean = pack_record("ocean");
  ocean.manifest.name = "Ocean";
  // Holds "neon" in the description, so that word finds this pack as well as the one named for it.
  ocean.manifest.description = "Deep water, neon reflections.";
  ocean.creator.name = "Tidewater Design";
  // A creator id of its own, which leaves the other four packs to share the one from pack_record.
  ocean.creator.id = "tidewater";
  ocean.listing = listing({"minimal"}, 2.5f, 10000);
  ocean.origin = PackOrigin::Created;

  PackRecord moss = pack_record("moss");
  // Lower case on purpose: a sort by bytes would put "moss" after "Ocean", but the name order
  // expected is ember, mono, moss, neon-grid, ocean.
  moss.manifest.name = "moss";
  moss.manifest.tags = {"green"};
  moss.listing = listing({"cozy", "gaming"}, 5.0f, 178);
  moss.manifest.components.push_back(component_of(ComponentType::DesktopOverlay));
  moss.manifest.supported_platforms = {Platform::Macos, Platform::Windows};

  PackRecord mono = pack_record("mono");
  mono.manifest.name = "Mono";
  mono.listing = listing({}, 5.0f, 400);

  catalogue.records = {neon, ember, ocean, moss, mono};
  // Counts from the records just assigned, so it has to follow them.
  catalogue.creator_counts = count_packs_by_creator(catalogue.records);
  return catalogue;
}

// Reduces an answer to its ids and keeps their order, so each comparison checks the sorting along
// with the filter.
Ids answer(const LoadedCatalogue& catalogue, const CatalogQuery& query) {
  return ids_of(answer_catalog_query(catalogue, query));
}

TEST(CatalogQueryAnswer, EmptyQueryAnswersEveryPackInTrendingOrder) {
  EXPECT_EQ(answer(sample_catalogue(), {}), (Ids{"ocean", "ember", "mono", "moss", "neon-grid"}));
}

TEST(CatalogQueryAnswer, SortTextPicksTheOrderAndUnknownTextsAreTrending) {
  const LoadedCatalogue catalogue = sample_catalogue();
  EXPECT_EQ(answer(catalogue, {.sort = "name"}), (Ids{"ember", "mono", "moss", "neon-grid", "ocean"}));
  EXPECT_EQ(answer(catalogue, {.sort = "mostDownloaded"}), (Ids{"ocean", "mono", "moss", "neon-grid", "ember"}));
  // Sort texts are matched with their case: "Name" is not "name", and falls back to trending
  // without an error.
  EXPECT_EQ(answer(catalogue, {.sort = "Name"}), answer(catalogue, {}));
}

TEST(CatalogQueryAnswer, SearchWordsMustAllOccurInTheSearchedFields) {
  const LoadedCatalogue catalogue = sample_catalogue();
  struct Case {
    const char* name;
    const char* search;
    Ids expected;
  };
  // Words are looked for separately and as substrings, so "gridline" is found in "Gridlines of
  // light." and "GRID neon" in "Neon Grid". Searching "neon-grid" finds nothing because the
  // hyphenated form stands in the id alone. Answers with several packs are in trending order.
  const Case cases[] = {
      {"two words in any order, padded", "  GRID \t neon ", {"neon-grid"}},
      {"substring of a longer word", "gridline", {"neon-grid"}},
      {"creator name", "tidewater", {"ocean"}},
      {"tag, lower-cased", "dark", {"neon-grid"}},
      {"category id", "scifi", {"neon-grid"}},
      {"hyphenated form of an id", "sci-fi", {}},
      {"version takes no part", "9.9.9", {}},
      {"id takes no part", "neon-grid", {}},
      {"white space only", " \t ", {"ocean", "ember", "mono", "moss", "neon-grid"}},
      {"a word shared by two packs", "neon", {"ocean", "neon-grid"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer(catalogue, {.search = c.search}), c.expected);
  }
}

// Entries of one list are alternatives: with gaming and retro, ember matches by retro, moss and
// neon-grid by gaming. Unlike search, the text lists do not fold case, so "Gaming" and "dark"
// match nothing.
TEST(CatalogQueryAnswer, ListFiltersTakeAnyEntryAndCompareExactly) {
  const LoadedCatalogue catalogue = sample_catalogue();
  EXPECT_EQ(answer(catalogue, {.categories = {"gaming", "retro"}}), (Ids{"ember", "moss", "neon-grid"}));
  EXPECT_EQ(answer(catalogue, {.categories = {"Gaming"}}), Ids{});
  EXPECT_EQ(answer(catalogue, {.tags = {"Dark"}}), Ids{"neon-grid"});
  EXPECT_EQ(answer(catalogue, {.tags = {"dark"}}), Ids{});
  EXPECT_EQ(answer(catalogue, {.platforms = {Platform::Linux, Platform::Macos}}), (Ids{"ember", "moss"}));
  EXPECT_EQ(answer(catalogue, {.origins = {PackOrigin::Bundled, PackOrigin::Created}}), (Ids{"ocean", "ember"}));
}

TEST(CatalogQueryAnswer, FlagFiltersCombineByConjunction) {
  LoadedCatalogue catalogue = sample_catalogue();
  catalogue.id_sets.favorites = {"neon-grid", "ocean"};
  catalogue.id_sets.installed = {"moss"};
  EXPECT_EQ(answer(catalogue, {.interactive_only = true}), (Ids{"moss", "neon-grid"}));
  EXPECT_EQ(answer(catalogue, {.only_favorites = true}), (Ids{"ocean", "neon-grid"}));
  // Interactive packs are moss and neon-grid, favourites are ocean and neon-grid; the one in both
  // sets remains.
  EXPECT_EQ(answer(catalogue, {.interactive_only = true, .only_favorites = true}), Ids{"neon-grid"});
  EXPECT_EQ(answer(catalogue, {.only_installed = true}), Ids{"moss"});
  // With no installed packs the filter must answer nothing; an empty set does not mean the filter
  // is off.
  catalogue.id_sets.installed.clear();
  EXPECT_EQ(answer(catalogue, {.only_installed = true}), Ids{});
}

// The cut comes after filtering and sorting: limit 2 gives ocean and ember, the top two by
// trending, not the first two loaded. Zero means no packs, not no limit, and a limit above the
// number of matches changes nothing.
TEST(CatalogQueryAnswer, LimitCutsTheSortedList) {
  const LoadedCatalogue catalogue = sample_catalogue();
  EXPECT_EQ(answer(catalogue, {.limit = 0}), Ids{});
  EXPECT_EQ(answer(catalogue, {.limit = 2}), (Ids{"ocean", "ember"}));
  EXPECT_EQ(answer(catalogue, {.categories = {"gaming"}, .limit = 3}), (Ids{"moss", "neon-grid"}));
}

TEST(CatalogQueryAnswer, SummariesCarryTheCreatorCountAndTheMarks) {
  LoadedCatalogue catalogue = sample_catalogue();
  catalogue.id_sets.favorites = {"moss"};
  catalogue.id_sets.installed = {"moss"};
  const auto summaries = answer_catalog_query(catalogue, {.search = "moss"});
  ASSERT_EQ(summaries.size(), 1u);
  // The count covers the whole catalogue, although the search left a single pack.
  EXPECT_EQ(summaries[0].creator.pack_count, 4u);  // every pack but the one by tidewater
  EXPECT_TRUE(summaries[0].favorite);
  EXPECT_TRUE(summaries[0].installed);
}

// --- reading the argument

JsonRead<CatalogQuery> read(std::string_view text) {
  // Goes through a parsed value, in which an object holds each key once; the test of a repeated
  // key has to read from text instead.
  auto value = parse_json_value(text);
  EXPECT_TRUE(value) << text;
  return read_json_value<CatalogQuery>(*value);
}

// Null counts as absent for search, sort and limit. The lists and flags may be left out too, but
// null is refused for them, as the table of refusals further down shows.
TEST(CatalogQuery, EveryKeyMayBeLeftOut) {
  EXPECT_EQ(read("{}"), CatalogQuery{});
  EXPECT_EQ(read(R"({"search":null,"sort":null,"limit":null,"unknown":[1,{"x":2}]})"), CatalogQuery{});
}

// The limit is 4294967295, the largest 32-bit unsigned value, so this is the accepted side of the
// bound whose refused side is tested below. Lists must keep the order they were given in.
TEST(CatalogQuery, ReadsEveryKey) {
  const auto query = read(R"({"search":"neon","categories":["retro"],"tags":["dark","calm"],)"
                          R"("platforms":["windows","macos"],"interactiveOnly":true,"sort":"newest",)"
                          R"("origins":["created","bundled"],"onlyFavorites":true,"onlyInstalled":true,)"
                          R"("limit":4294967295})");
  ASSERT_TRUE(query) << query.error().description;
  CatalogQuery expected;
  expected.search = "neon";
  expected.categories = {"retro"};
  expected.tags = {"dark", "calm"};
  expected.platforms = {Platform::Windows, Platform::Macos};
  expected.interactive_only = true;
  expected.sort = "newest";
  expected.origins = {PackOrigin::Created, PackOrigin::Bundled};
  expected.only_favorites = true;
  expected.only_installed = true;
  expected.limit = 4294967295u;
  EXPECT_EQ(*query, expected);
}

TEST(CatalogQuery, RefusesWhatDoesNotFitAsAMistypedArgument) {
  struct Case {
    const char* query;
    const char* refusal;
  };
  // A whole number outside the range, such as 4294967296 or -1, is an invalid value, while 2.5 is
  // an invalid type. In a list the offending element is named, so ["a",1] reports the 1. Platform
  // and origin words are matched with their case, and the message lists the accepted ones.
  constexpr Case kCases[] = {
      {R"({"categories":null})",
       "invalid args `query` for command `catalog_search`: invalid type: null, expected a sequence"},
      {R"({"interactiveOnly":null})",
       "invalid args `query` for command `catalog_search`: invalid type: null, expected a boolean"},
      {R"({"tags":["a",1]})",
       "invalid args `query` for command `catalog_search`: invalid type: integer `1`, expected a string"},
      {R"({"platforms":["Windows"]})",
       "invalid args `query` for command `catalog_search`: unknown variant `Windows`, expected one of `windows`, "
       "`linux`, `macos`"},
      {R"({"origins":["downloaded"]})",
       "invalid args `query` for command `catalog_search`: unknown variant `downloaded`, expected one of `bundled`, "
       "`imported`, `created`"},
      {R"({"limit":4294967296})",
       "invalid args `query` for command `catalog_search`: invalid value: integer `4294967296`, expected u32"},
      {R"({"limit":-1})",
       "invalid args `query` for command `catalog_search`: invalid value: integer `-1`, expected u32"},
      {R"({"limit":2.5})",
       "invalid args `query` for command `catalog_search`: invalid type: floating point `2.5`, expected u32"},
      {R"({"onlyFavorites":"true"})",
       "invalid args `query` for command `catalog_search`: invalid type: string \"true\", expected a boolean"},
      {R"({"search":5})", "invalid args `query` for command `catalog_search`: invalid type: integer `5`, expected a string"},
      {R"("neon")",
       "invalid args `query` for command `catalog_search`: invalid type: string \"neon\", expected struct CatalogQuery"},
      {R"(null)", "invalid args `query` for command `catalog_search`: invalid type: null, expected struct CatalogQuery"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.query);
    auto query = parse_json_value(c.query);
    // The parsed value is dereferenced just below, so a failed parse must end the test.
    ASSERT_TRUE(query);
    nlohmann::json arguments = nlohmann::json::object();
    arguments["query"] = *query;
    // Decoded as a command would do it, which puts the argument and command names in front of the
    // reader's own message. The arguments are moved away, so each case builds its object anew.
    const auto decoded =
        Arg<CatalogQuery>{"query"}.decode(CommandArguments::from_json(std::move(arguments)), "catalog_search");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), c.refusal);
  }
}

TEST(CatalogQuery, RefusesARepeatedKeyInText) {
  const auto query = read_json_text<CatalogQuery>(R"({"sort":"name","sort":"newest"})");
  ASSERT_FALSE(query);
  EXPECT_EQ(query.error().description, "duplicate field `sort`");
}

// An absent argument and a null one are refused differently: here the key is missing, while null
// is an invalid type in the table above.
TEST(CatalogQuery, AnAbsentQueryIsAMissingKey) {
  const auto decoded = Arg<CatalogQuery>{"query"}.decode(CommandArguments::none(), "catalog_search");
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(),
            "invalid args `query` for command `catalog_search`: command catalog_search missing required key query");
}

// --- over the database

TEST(QueryCatalog, ReadsPacksAndMarksFromTheDatabase) {
  testing::TestState test;
  PackRecord first = pack_record("first");
  first.listing.download_count = 5;
  PackRecord second = pack_record("second");
  second.listing.download_count = 50;
  testing::store_pack(test.state(), first);
  testing::store_pack(test.state(), second);
  // The connection is locked for this statement alone, which leaves it free for query_catalog
  // afterwards.
  ASSERT_TRUE(test.state().db.lock()->execute("INSERT INTO favorites VALUES ('first', 'x')"));

  const auto answer = query_catalog(test.state().db, {});
  ASSERT_TRUE(answer) << debug_string(answer.error());
  EXPECT_EQ(ids_of(*answer), (Ids{"second", "first"}));
  // Position 1 is "first", the favourite: with 5 downloads against 50 it comes second in the
  // default order.
  EXPECT_TRUE((*answer)[1].favorite);
  // Both packs keep the creator given by pack_record, so each summary counts two.
  EXPECT_EQ((*answer)[0].creator.pack_count, 2u);
}

TEST(QueryCatalog, AnswersTheDatabaseErrorWhenTheIdSetsCannotBeRead) {
  testing::TestState test;
  testing::store_pack(test.state(), pack_record("first"));
  // The packs stay readable, so the failure comes from the favourites. The query then answers the
  // error as a whole, not a list with marks missing.
  ASSERT_TRUE(test.state().db.lock()->execute("DROP TABLE favorites"));
  const auto answer = query_catalog(test.state().db, {});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().code, ErrorCode::Database);
  EXPECT_EQ(answer.error().message, "The local application database could not be updated.");
}

}  // namespace
}  // namespace tamber
