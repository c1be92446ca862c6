/*
 * Checks `validation_run` and `validation_get` on packs put straight into the catalogue, first
 * through the command table and then over HTTP. A run takes the manifest from the database and the
 * list of files from the pack's folder, stores the report and updates the pack's state; a get
 * gives back the latest report. The tests therefore change the stored manifest's folder and the
 * files in it separately, and then look at the reply, the report count and the pack's state.
 */
#include "app/commands/validation_commands.h"

#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "app/command_queue.h"
#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "host/headless/headless_server.h"
#include "json/value.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validation_fixture.h"
#include "support/command_fixture.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A reply that is not JSON becomes null through `value_or`, so the comparison fails and prints the
// raw text where `value()` on a failed parse would cut the check short.
void expect_not_found(const CommandReply& reply, std::string_view message) {
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(parse_json_value(reply.json).value_or(Json()),
            (Json{{"code", "notFound"}, {"message", message}, {"hint", nullptr}}))
      << reply.json;
}

// Lays out a pack folder for each test but leaves the catalogue empty, so that a test chooses with
// `store_pack` which folder, if any, the pack points to.
class ValidationCommands : public testing::CommandTest {
 protected:
  ValidationCommands() {
    pack_dir_ = test_.paths().imported / "neon-city";
    // The manifest on disk is just `{}`, so a valid report that lists the component `wall` can
    // only come from the manifest in the database.
    testing::write_file(pack_dir_ / "manifest.json", "{}");
    testing::write_file(pack_dir_ / "preview/cover.png", "png");
    testing::write_file(pack_dir_ / "windows/wall.png", "png");
  }

  /// Stores the manifest as a catalogue pack whose files lie in `folder`.
  void store_pack(const PackManifest& manifest, const fs::path& folder) {
    auto db = test_.state().db.lock();
    // The creator goes in before the pack that names it as author. Both are written under one
    // lock, which is released on return so that the next command can use the database.
    ASSERT_TRUE(upsert_creator(*db, CreatorSummary{manifest.author.id, manifest.author.name, std::nullopt,
                                                   std::nullopt, "2026-01-01T00:00:00.000Z", 0}));
    PackListing listing;
    listing.published_at = listing.updated_at = "2026-01-01T00:00:00.000Z";
    // Starts as Unknown, so a later `valid` or `invalid` must have been set by a run.
    ASSERT_TRUE(upsert_pack(*db, manifest, listing, PackOrigin::Imported, folder, ValidationState::Unknown));
  }

  // Counts the reports of all packs, which shows both that runs add rows and that refused runs add
  // none.
  std::int64_t stored_reports() {
    auto db = test_.state().db.lock();
    auto count = db->prepare("SELECT COUNT(*) FROM validation_reports");
    EXPECT_TRUE(count->step().value());
    return count->column_int64(0).value();
  }

  // Reads the record from the database each time; `missing` stands for a record that could not be
  // loaded.
  std::string pack_state() {
    auto record = load_pack_by_id(test_.state().db, "neon-city");
    return record ? std::string(validation_state_text(record->validation_state)) : "missing";
  }

  fs::path pack_dir_;
};

// The id is in no catalogue either: a get does not look the pack up first, so an unknown pack also
// answers null and not `notFound`.
TEST_F(ValidationCommands, GetAnswersNullForAPackNeverValidated) {
  EXPECT_EQ(call("validation_get", Json{{"packId", "anything"}}), CommandReply::resolved("null"));
}

TEST_F(ValidationCommands, RunValidatesTheStoredManifestAgainstTheFolderAndStoresIt) {
  PackManifest manifest = testing::valid_manifest();
  store_pack(manifest, pack_dir_);
  const CommandReply first = call("validation_run", Json{{"packId", "neon-city"}});
  ASSERT_EQ(first.outcome, CommandReply::Outcome::Resolved) << first.json;
  // Compared whole, including `checkedAt`, which is predictable because the time comes from the
  // test's clock.
  EXPECT_EQ(first.json,
            R"({"valid":true,"errors":[],"warnings":[],"applicableComponents":["wall"],"previewOnlyComponents":[],)"
            R"("checkedAt":"2026-12-13T17:35:12.345Z"})");
  EXPECT_EQ(pack_state(), "valid");

  // The file on disk changes; the stored manifest is what is validated.
  fs::remove(pack_dir_ / "windows/wall.png");
  testing::write_file(pack_dir_ / "manifest.json", "not even JSON");
  // Gives the second report a later time than the first, so that there is a clear latest one for
  // `validation_get` to return.
  test_.clock().advance(std::chrono::seconds(1));
  const CommandReply second = call("validation_run", Json{{"packId", "neon-city"}});
  ASSERT_EQ(second.outcome, CommandReply::Outcome::Resolved) << second.json;
  const ValidationReport report = parse_validation_report(second.json).value();
  EXPECT_FALSE(report.valid);
  // The issue quotes the source as the manifest has it, `wall.png`, and not its place on disk
  // under `windows`.
  EXPECT_EQ(report.errors, std::vector<ValidationIssue>{testing::issue(
                               "components[0].source", "missing_asset",
                               "The manifest refers to 'wall.png', but that file is not in the pack.",
                               "Check the path, or add the file before exporting.")});
  EXPECT_EQ(pack_state(), "invalid");
  // Each run adds a report; the first is kept when the second is stored.
  EXPECT_EQ(stored_reports(), 2);
  EXPECT_EQ(call("validation_get", Json{{"packId", "neon-city"}}), CommandReply::resolved(second.json));
}

// A recorded folder that no longer exists is not an error, and the report is valid. That differs
// from a folder that is there but lacks `wall.png`, which gives `missing_asset` as in the test
// above.
TEST_F(ValidationCommands, VanishedFolderValidatesAgainstAnEmptyInventory) {
  store_pack(testing::valid_manifest(), test_.paths().imported / "gone");
  const CommandReply reply = call("validation_run", Json{{"packId", "neon-city"}});
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  EXPECT_TRUE(parse_validation_report(reply.json).value().valid);
  EXPECT_EQ(stored_reports(), 1);
}

TEST_F(ValidationCommands, RunRefusesUnknownPacksAndPacksWithoutFiles) {
  expect_not_found(call("validation_run", Json{{"packId", "nope"}}), "That pack is not in your catalogue.");
  // An empty path means the pack has no folder at all. This is refused, whereas a path to a
  // vanished folder is validated.
  store_pack(testing::valid_manifest(), fs::path());
  expect_not_found(call("validation_run", Json{{"packId", "neon-city"}}), "This pack's files are not on disk.");
  EXPECT_EQ(stored_reports(), 0);
  EXPECT_EQ(call("validation_run", Json::object()).outcome, CommandReply::Outcome::Rejected);
}

TEST_F(ValidationCommands, BothWorkOverTheHeadlessHost) {
  store_pack(testing::valid_manifest(), pack_dir_);
  EventHub events;
  CommandQueue commands(table_, host_.services());
  // Port 0 lets the system choose a free one, which the client then asks for with `port()`.
  auto server = HeadlessServer::bind(HeadlessConfig{0, "token", test_.paths().root, "default-src 'self'", AssetTable({}, "")},
                                     commands, events);
  ASSERT_TRUE(server) << debug_string(server.error());
  // The state is handed over before the first request, as both commands work on its database.
  commands.open(&test_.state());
  std::thread serving([&] { (*server)->run(); });

  httplib::Client client("127.0.0.1", (*server)->port());
  const httplib::Headers headers{{"X-Tamber-Token", "token"}};
  const auto before = client.Post("/ipc/validation_get", headers, R"({"packId":"neon-city"})", "application/json");
  const auto run = client.Post("/ipc/validation_run", headers, R"({"packId":"neon-city"})", "application/json");
  const auto after = client.Post("/ipc/validation_get", headers, R"({"packId":"neon-city"})", "application/json");
  const auto unknown = client.Post("/ipc/validation_run", headers, R"({"packId":"nope"})", "application/json");
  (*server)->stop();
  serving.join();

  // Checked only after the join: a failing ASSERT returns at once, and destroying a thread that is
  // still joinable ends the whole process.
  ASSERT_TRUE(before && run && after && unknown);
  EXPECT_EQ(before->status, 200);
  EXPECT_EQ(before->body, "null");
  EXPECT_EQ(run->status, 200);
  EXPECT_TRUE(parse_validation_report(run->body).value().valid);
  EXPECT_EQ(after->status, 200);
  // The stored report comes back byte for byte as the run answered it.
  EXPECT_EQ(after->body, run->body);
  // A rejected command becomes status 400 with the rejection as its body, so the same helper can
  // check it.
  EXPECT_EQ(unknown->status, 400);
  expect_not_found(CommandReply::rejected(unknown->body), "That pack is not in your catalogue.");
}

}  // namespace
}  // namespace tamber
