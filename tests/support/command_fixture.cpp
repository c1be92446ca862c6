/*
 * Sends a named call through the command table with the fixture's state and fake host, and parses
 * the reply for tests that expect success.
 */
#include "support/command_fixture.h"

#include "app/dispatcher.h"
#include "json/value.h"

namespace tamber::testing {

CommandReply CommandTest::call(std::string name, nlohmann::json arguments) {
  CommandContext context(&test_.state(), host_.services());
  return dispatch_or_refuse(table_, CommandCall{std::move(name), CommandArguments::from_json(std::move(arguments))},
                            context);
}

nlohmann::json CommandTest::answer(std::string name, nlohmann::json arguments) {
  const CommandReply reply = call(std::move(name), std::move(arguments));
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  // A reply that does not parse becomes a null tree.
  return parse_json_value(reply.json).value_or(nlohmann::json());
}

}  // namespace tamber::testing
