#include "catalogue/catalog_query.h"

#include <gtest/gtest.h>

#include "app/command.h"
#include "json/value.h"

namespace tamber {
namespace {

JsonRead<CatalogQuery> read(std::string_view text) {
  auto value = parse_json_value(text);
  EXPECT_TRUE(value) << text;
  return read_json_value<CatalogQuery>(*value);
}

TEST(CatalogQuery, EveryKeyMayBeLeftOut) {
  EXPECT_EQ(read("{}"), CatalogQuery{});
  EXPECT_EQ(read(R"({"search":null,"sort":null,"limit":null,"unknown":[1,{"x":2}]})"), CatalogQuery{});
}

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
      {R"({"search":5})", "invalid args `query` for command `catalog_search`: invalid type: integer `5`, expected a string"},
      {R"("neon")",
       "invalid args `query` for command `catalog_search`: invalid type: string \"neon\", expected struct CatalogQuery"},
      {R"(null)", "invalid args `query` for command `catalog_search`: invalid type: null, expected struct CatalogQuery"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.query);
    auto query = parse_json_value(c.query);
    ASSERT_TRUE(query);
    nlohmann::json arguments = nlohmann::json::object();
    arguments["query"] = *query;
    const auto decoded =
        Arg<CatalogQuery>{"query"}.decode(CommandArguments::from_json(std::move(arguments)), "catalog_search");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), c.refusal);
  }
}

TEST(CatalogQuery, AnAbsentQueryIsAMissingKey) {
  const auto decoded = Arg<CatalogQuery>{"query"}.decode(CommandArguments::none(), "catalog_search");
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(),
            "invalid args `query` for command `catalog_search`: command catalog_search missing required key query");
}

}  // namespace
}  // namespace tamber
