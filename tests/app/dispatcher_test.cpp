#include "app/dispatcher.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "json/value.h"
#include "support/fake_host.h"

namespace tamber {
namespace {

// Calls in the order the handlers received them, each as one line of text with its arguments.
struct Seen {
  std::vector<std::string> calls;
};

// Commands with the argument shapes of the real contract, recording what their
// handlers received.
CommandTable test_table(Seen& seen) {
  // The handlers keep a reference to `seen`, so it must outlive the returned table.
  std::vector<CommandSpec> specs;
  specs.push_back(make_command(
      "catalog_pack", UsesState::Yes,
      [&seen](CommandContext&, std::string pack_id) -> Result<std::string> {
        // Noted before the failure is decided, so a failing handler also counts as having run.
        seen.calls.push_back("catalog_pack " + pack_id);
        if (pack_id == "missing") {
          return fail(new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue."));
        }
        return pack_id;
      },
      TextArg{"packId"}));
  specs.push_back(make_command(
      "snapshot_rename", UsesState::Yes,
      [&seen](CommandContext&, std::string id, std::string label) -> Result<void> {
        seen.calls.push_back("snapshot_rename " + id + " " + label);
        return {};
      },
      TextArg{"snapshotId"}, TextArg{"label"}));
  specs.push_back(make_command(
      "desktop_layer_set_visible", UsesState::Yes,
      [&seen](CommandContext&, bool visible) -> Result<bool> {
        seen.calls.push_back(visible ? "visible true" : "visible false");
        return visible;
      },
      BoolArg{"visible"}));
  specs.push_back(make_command(
      "logs_recent", UsesState::Yes,
      [&seen](CommandContext&, std::optional<std::uint64_t> limit) -> Result<std::vector<std::string>> {
        // Keeps an absent limit apart from any number, 0 included, which the empty reply alone
        // would not show.
        seen.calls.push_back(limit ? "limit " + std::to_string(*limit) : "limit none");
        return std::vector<std::string>{};
      },
      OptionalCountArg{"limit"}));
  specs.push_back(make_command(
      "creator_asset_categories", UsesState::No,
      [&seen](CommandContext& context) -> Result<bool> {
        // A command that needs no state still receives the context, and can be run with or without
        // a state; the note tells which it was.
        seen.calls.push_back(context.has_state() ? "categories with state" : "categories");
        return true;
      }));
  return CommandTable(std::move(specs));
}

// Sends one call through the table with a fresh context each time. Without an explicit state,
// `call` passes a non-null one.
class Dispatcher : public ::testing::Test {
 protected:
  CommandReply call(std::string name, std::string_view arguments_json, AppState* state) {
    CommandContext context(state, host_.services());
    auto arguments = parse_json_value(arguments_json);
    // `arguments_json` must be valid JSON, since EXPECT does not stop the function and the value
    // is used right after. Any kind of document will do, not only an object.
    EXPECT_TRUE(arguments);
    return dispatch_or_refuse(table_, CommandCall{std::move(name), CommandArguments::from_json(std::move(*arguments))},
                              context);
  }
  CommandReply call(std::string name, std::string_view arguments_json) { return call(std::move(name), arguments_json, state_); }

  // These handlers never look inside the state, only whether there is one, so
  // any address stands in for it.
  alignas(std::max_align_t) unsigned char state_storage_[1]{};
  AppState* state_ = reinterpret_cast<AppState*>(state_storage_);
  FakeHost host_;
  Seen seen_;
  // Declared after `seen_`, which its handlers refer to: members are built in this order and
  // destroyed in reverse.
  CommandTable table_ = test_table(seen_);
};

// Builds the expected reply with the same function that refusals in plain text go through, so
// quoting and escaping match.
CommandReply refused(std::string_view text) { return reject_with_text(text); }

// Names are neither trimmed, nor folded in case, nor completed from a prefix. The refusal repeats
// the name unchanged, so the empty name leaves two spaces: `Command  not found`.
TEST_F(Dispatcher, RefusesNamesThatAreNotExactlyACommand) {
  for (const char* name : {"Catalog_pack", "catalog", "catalog_pack ", " catalog_pack", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(name, R"({"packId":"x"})"), refused(std::string("Command ") + name + " not found"));
  }
  EXPECT_TRUE(seen_.calls.empty());
}

// These texts are part of the contract with the caller, so each is compared in full, down to the
// backticks around numbers and the quotes around strings.
TEST_F(Dispatcher, RefusesInputsWithTheBridgeTexts) {
  struct Case {
    const char* name;
    const char* command;
    const char* arguments;
    const char* refusal;
  };
  // An array or a string as the whole document counts as one without keys, so it reports a missing
  // key and not a wrong type. Arguments are read in declared order and the first failure ends it:
  // `{"snapshotId":false}` also lacks `label`, but only `snapshotId` is named. For counts, -1 is a
  // wrong value, being an integer outside u64, while 2.5 and "5" are of the wrong type.
  constexpr Case kCases[] = {
      {"missing text", "catalog_pack", "{}",
       "invalid args `packId` for command `catalog_pack`: command catalog_pack missing required key packId"},
      {"number for text", "catalog_pack", R"({"packId":7})",
       "invalid args `packId` for command `catalog_pack`: invalid type: integer `7`, expected a string"},
      {"null for text", "catalog_pack", R"({"packId":null})",
       "invalid args `packId` for command `catalog_pack`: invalid type: null, expected a string"},
      {"key case", "catalog_pack", R"({"packid":"x"})",
       "invalid args `packId` for command `catalog_pack`: command catalog_pack missing required key packId"},
      {"array document", "catalog_pack", R"(["x"])",
       "invalid args `packId` for command `catalog_pack`: command catalog_pack missing required key packId"},
      {"string document", "catalog_pack", R"("x")",
       "invalid args `packId` for command `catalog_pack`: command catalog_pack missing required key packId"},
      {"first argument first", "snapshot_rename", R"({"snapshotId":false})",
       "invalid args `snapshotId` for command `snapshot_rename`: invalid type: boolean `false`, expected a string"},
      {"second argument", "snapshot_rename", R"({"snapshotId":"s"})",
       "invalid args `label` for command `snapshot_rename`: command snapshot_rename missing required key label"},
      {"text for boolean", "desktop_layer_set_visible", R"({"visible":"true"})",
       "invalid args `visible` for command `desktop_layer_set_visible`: invalid type: string \"true\", expected a "
       "boolean"},
      {"missing boolean", "desktop_layer_set_visible", R"({})",
       "invalid args `visible` for command `desktop_layer_set_visible`: command desktop_layer_set_visible missing "
       "required key visible"},
      {"negative count", "logs_recent", R"({"limit":-1})",
       "invalid args `limit` for command `logs_recent`: invalid value: integer `-1`, expected u64"},
      {"fraction count", "logs_recent", R"({"limit":2.5})",
       "invalid args `limit` for command `logs_recent`: invalid type: floating point `2.5`, expected u64"},
      {"text count", "logs_recent", R"({"limit":"5"})",
       "invalid args `limit` for command `logs_recent`: invalid type: string \"5\", expected u64"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(c.command, c.arguments), refused(c.refusal));
  }
  EXPECT_TRUE(seen_.calls.empty());
}

// The bytes are not looked into, even when they spell a fitting JSON object. The optional `limit`
// is refused too, although leaving it out of a JSON body would be allowed.
TEST_F(Dispatcher, RefusesABytesPayloadForEveryNamedArgument) {
  CommandContext context(state_, host_.services());
  for (const auto& [command, key] : {std::pair{"catalog_pack", "packId"}, std::pair{"logs_recent", "limit"}}) {
    SCOPED_TRACE(command);
    const auto reply =
        dispatch_or_refuse(table_, CommandCall{command, CommandArguments::from_bytes("{\"packId\":\"x\"}")}, context);
    EXPECT_EQ(reply, refused(fmt::format("invalid args `{0}` for command `{1}`: command {1} expected a value for key "
                                         "{0} but the IPC call used a bytes payload",
                                         key, command)));
  }
  // A command without named arguments takes no notice of the body.
  EXPECT_EQ(dispatch_or_refuse(table_, CommandCall{"creator_asset_categories", CommandArguments::from_bytes("x")},
                               context),
            CommandReply::resolved("true"));
}

// A document without keys, such as `[]`, gives none for an optional argument where a required one
// would be refused.
TEST_F(Dispatcher, AbsentAndNullOptionalCountsMeanNone) {
  for (const char* arguments : {"{}", R"({"limit":null})", "[]", R"({"limit":50})", R"({"limit":18446744073709551615})"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(call("logs_recent", arguments), CommandReply::resolved("[]"));
  }
  // The last value is 2^64 - 1, the largest a u64 holds. It arrives digit for digit, which it
  // would not if it passed through a double.
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"limit none", "limit none", "limit none", "limit 50",
                                                   "limit 18446744073709551615"}));
}

// Whether a text makes sense is left to the handler: empty strings and surrounding spaces are
// passed on unchanged, and a key no argument asks for is ignored.
TEST_F(Dispatcher, IgnoresExtraKeysAndTakesTextWhole) {
  EXPECT_EQ(call("catalog_pack", R"({"packId":"x","state":1})"), CommandReply::resolved(R"("x")"));
  EXPECT_EQ(call("catalog_pack", R"({"packId":""})"), CommandReply::resolved(R"("")"));
  EXPECT_EQ(call("catalog_pack", R"({"packId":" y "})"), CommandReply::resolved(R"(" y ")"));
}

// A handler with no result answers `null`. One that fails answers an object with code, hint and
// message, unlike the refusals made before the handler, which are bare text.
TEST_F(Dispatcher, AnswersNullForNoResultAndAnObjectForAFailure) {
  EXPECT_EQ(call("snapshot_rename", R"({"snapshotId":"s","label":"Before"})"), CommandReply::resolved("null"));
  EXPECT_EQ(call("catalog_pack", R"({"packId":"missing"})"),
            CommandReply::rejected(R"({"code":"notFound","hint":null,"message":"That pack is not in your catalogue."})"));
}

// With no state, a command marked as using it is refused before its handler runs, so a handler
// need not check. The single entry in `seen_` confirms that `catalog_pack` was never entered.
TEST_F(Dispatcher, RunsStatelessCommandsWithoutTheStateAndRefusesTheOthers) {
  EXPECT_EQ(call("creator_asset_categories", "{}", nullptr), CommandReply::resolved("true"));
  EXPECT_EQ(call("catalog_pack", R"({"packId":"x"})", nullptr),
            refused("command catalog_pack needs the application state, which is not registered yet"));
  EXPECT_EQ(seen_.calls, std::vector<std::string>{"categories"});
}

}  // namespace
}  // namespace tamber
