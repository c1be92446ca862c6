/*
 * Checks how a JSON request body becomes command arguments and when a bad body is reported.
 * Building the arguments does not fail: a syntax error or a repeated key is kept inside them and
 * comes out when an argument is decoded or the command is dispatched. The last test runs the real
 * command table to show the order of the two refusals.
 */
#include "host/body_arguments.h"

#include <gtest/gtest.h>

#include "app/command_table.h"
#include "app/dispatcher.h"
#include "catalogue/catalog_query.h"
#include "support/fake_host.h"

namespace tamber {
namespace {

TEST(ArgumentsFromJsonBody, AnEmptyBodyIsACallWithoutArguments) {
  const CommandArguments arguments = arguments_from_json_body("");
  EXPECT_FALSE(arguments.is_bytes());
  EXPECT_FALSE(arguments.undecodable_refusal());
  EXPECT_EQ(arguments.find("packId"), nullptr);
}

TEST(ArgumentsFromJsonBody, KeepsTheDocument) {
  const CommandArguments arguments = arguments_from_json_body(R"({"packId":"neon-city"})");
  ASSERT_NE(arguments.find("packId"), nullptr);
  EXPECT_EQ(*arguments.find("packId"), "neon-city");
  EXPECT_EQ(arguments.repeated_key_reason("packId"), nullptr);
}

TEST(ArgumentsFromJsonBody, ABodyThatIsNotJsonIsRefusedWhenDecoded) {
  const CommandArguments arguments = arguments_from_json_body(R"({"packId":)");
  // The body is ten characters long, so column 11 is the place just past its end.
  EXPECT_EQ(arguments.undecodable_refusal(), "invalid JSON arguments: EOF while parsing a value at line 1 column 11");
  // Decoding passes the syntax error on unchanged, without the argument and command names that
  // other refusals carry.
  EXPECT_EQ(TextArg{"packId"}.decode(arguments, "catalog_pack").error(),
            "invalid JSON arguments: EOF while parsing a value at line 1 column 11");
}

TEST(ArgumentsFromJsonBody, ARepeatedKeyMakesItsArgumentUndecodable) {
  struct Case {
    const char* name;
    const char* body;
    const char* refusal;
  };
  // The refusal names the argument being decoded first and the repeated key last. In the list case
  // these are `query` and `a`, although the repeat sits two levels further down.
  constexpr Case kCases[] = {
      {"inside the argument", R"({"query":{"limit":1,"limit":2}})",
       "invalid args `query` for command `catalog_search`: duplicate field `limit`"},
      {"deeper, in a list", R"({"query":{"tags":[{"a":1,"a":1}]}})",
       "invalid args `query` for command `catalog_search`: duplicate field `a`"},
      {"the argument itself", R"({"query":{},"query":{"limit":2}})",
       "invalid args `query` for command `catalog_search`: duplicate field `query`"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandArguments arguments = arguments_from_json_body(c.body);
    EXPECT_EQ(Arg<CatalogQuery>{"query"}.decode(arguments, "catalog_search").error(), c.refusal);
  }
  // A key repeated in an argument the command does not read stands in nothing's way.
  const CommandArguments other = arguments_from_json_body(R"({"note":{"a":1,"a":2},"packId":"p"})");
  // Repeats are held against the argument that contains them, so the one inside `note` leaves
  // `packId` readable.
  EXPECT_EQ(TextArg{"packId"}.decode(other, "catalog_pack").value(), "p");
}

TEST(ArgumentsFromJsonBody, TheCommandNameIsLookedUpBeforeTheBody) {
  const CommandTable table = build_command_table();
  FakeHost host;
  CommandContext context(nullptr, host.services());
  const CommandReply unknown =
      dispatch_or_refuse(table, CommandCall{"no_such_command", arguments_from_json_body("{oops")}, context);
  // This body is broken too, but the unknown name is what gets reported.
  EXPECT_EQ(unknown, reject_with_text("Command no_such_command not found"));
  const CommandArguments broken = arguments_from_json_body("{oops");
  ASSERT_TRUE(broken.undecodable_refusal());
  EXPECT_TRUE(broken.undecodable_refusal()->starts_with("invalid JSON arguments: "));
  // With a name the table knows, the same broken body now decides the reply, and its refusal is
  // passed on word for word.
  const CommandReply known = dispatch_or_refuse(table, CommandCall{"directories", broken}, context);
  EXPECT_EQ(known, reject_with_text(*broken.undecodable_refusal()));
}

}  // namespace
}  // namespace tamber
