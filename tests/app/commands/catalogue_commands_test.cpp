/*
 * Sends the catalogue and preview commands through the command fixture, with JSON arguments in and
 * JSON answers out. The tests share two stored packs whose download counts and categories differ,
 * so order, filters and related packs can be told apart. Successful calls mostly go through
 * `answer`, which gives the decoded value, while refusals go through `call`, whose reply keeps the
 * outcome and the raw JSON text.
 */
#include "app/commands/catalogue_commands.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/command_fixture.h"
#include "support/pack_records.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

class CatalogueCommands : public testing::CommandTest {
 protected:
  // The data makes the two orders differ: by default `second` comes first, by name `first` does.
  // Both packs carry `retro`, and only `second` carries `cozy`.
  void SetUp() override {
    PackRecord first = testing::pack_record("first");
    first.listing.download_count = 100;
    first.listing.categories = {"retro"};
    PackRecord second = testing::pack_record("second");
    second.listing.download_count = 900;
    second.listing.categories = {"cozy", "retro"};
    testing::store_pack(test_.state(), first);
    testing::store_pack(test_.state(), second);
  }

};

// Keeps the order of the answer, so comparing the result checks sorting as well as membership.
std::vector<std::string> ids_of(const Json& summaries) {
  std::vector<std::string> ids;
  for (const auto& summary : summaries) ids.push_back(summary.at("id").get<std::string>());
  return ids;
}

TEST_F(CatalogueCommands, SearchDecodesTheQueryAndAnswersSummaries) {
  EXPECT_EQ(ids_of(answer("catalog_search", {{"query", Json::object()}})), (std::vector<std::string>{"second", "first"}));
  // The limit has to cut after the sort: cutting the default order to one pack first would leave
  // `second`.
  EXPECT_EQ(ids_of(answer("catalog_search", {{"query", {{"sort", "name"}, {"limit", 1}}}})),
            std::vector<std::string>{"first"});
}

TEST_F(CatalogueCommands, SearchRefusesAQueryThatDoesNotDecode) {
  struct Case {
    const char* name;
    Json arguments;
    const char* refusal;
  };
  // The cases fail at growing depth: no key, a key of the wrong type, then a proper object holding
  // one unknown name.
  const Case cases[] = {
      {"missing", Json::object(),
       "invalid args `query` for command `catalog_search`: command catalog_search missing required key query"},
      {"null", {{"query", nullptr}},
       "invalid args `query` for command `catalog_search`: invalid type: null, expected struct CatalogQuery"},
      {"unknown origin", {{"query", {{"origins", {"shared"}}}}},
       "invalid args `query` for command `catalog_search`: unknown variant `shared`, expected one of `bundled`, "
       "`imported`, `created`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandReply reply = call("catalog_search", c.arguments);
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    // A decoding refusal is a bare JSON string, not an object with a code, so `dump` adds the
    // quotes and escapes before comparing.
    EXPECT_EQ(reply.json, Json(c.refusal).dump());
  }
}

TEST_F(CatalogueCommands, FavouriteTogglesAndFilters) {
  // The toggle answers the new state, so the same call gives true the first time and false the
  // second.
  EXPECT_EQ(answer("catalog_toggle_favorite", {{"packId", "first"}}), true);
  const Json favourites = answer("catalog_search", {{"query", {{"onlyFavorites", true}}}});
  ASSERT_EQ(ids_of(favourites), std::vector<std::string>{"first"});
  EXPECT_EQ(favourites[0].at("favorite"), true);
  EXPECT_EQ(answer("catalog_toggle_favorite", {{"packId", "first"}}), false);
  EXPECT_TRUE(answer("catalog_search", {{"query", {{"onlyFavorites", true}}}}).empty());

  const CommandReply unknown = call("catalog_toggle_favorite", {{"packId", "nothing"}});
  EXPECT_EQ(unknown.outcome, CommandReply::Outcome::Rejected);
  // Text that does not parse becomes null here and fails the comparison instead of throwing.
  EXPECT_EQ(parse_json_value(unknown.json).value_or(Json()),
            Json::parse(R"({"code":"database","hint":null,"message":"The local application database could not be updated."})"));
}

TEST_F(CatalogueCommands, CategoriesDiscoverDetailAndPreviewAnswer) {
  // `retro` is on both packs but is listed once.
  EXPECT_EQ(answer("catalog_categories"), Json::parse(R"(["cozy","retro"])"));
  const Json feed = answer("catalog_discover");
  EXPECT_EQ(feed.at("totalPacks"), 2);
  EXPECT_EQ(feed.at("sections").size(), 6u);  // four fixed, then cozy and retro
  const Json detail = answer("catalog_pack", {{"packId", "first"}});
  // A pack is not listed as related to itself.
  EXPECT_EQ(ids_of(detail.at("related")), std::vector<std::string>{"second"});
  const Json preview = answer("preview_build", {{"packId", "first"}});
  EXPECT_EQ(preview.at("packId"), "first");

  const CommandReply missing = call("catalog_pack", {{"packId", "nothing"}});
  EXPECT_EQ(missing.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(missing.json, R"({"code":"notFound","hint":null,"message":"That pack is not in your catalogue."})");
}

TEST_F(CatalogueCommands, PackDeleteAnswersNull) {
  EXPECT_EQ(call("pack_delete", {{"packId", "first"}}), CommandReply::resolved("null"));
  EXPECT_EQ(ids_of(answer("catalog_search", {{"query", Json::object()}})), std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace tamber
