/*
 * Exports projects to archives and checks what the project records afterwards. The destination
 * comes from a file dialog, so its answer is queued before the command that asks for it; asset
 * import and pack import use the same queue. Success stores the archive's name and the time, while
 * a cancelled or refused export leaves lastExportName null.
 */
#include "creator/project_export.h"

#include <gtest/gtest.h>

#include "catalogue/pack_record.h"
#include "support/creator_fixture.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class CreatorExport : public testing::CreatorTest {
 protected:
  CommandReply export_to(const std::string& id, const fs::path& destination) {
    host_.queue_dialog_answer(DialogAnswer::chosen(destination));
    return call("creator_export", {{"projectId", id}});
  }
};

TEST_F(CreatorExport, ExportsTheSavedManifestAndReimportsAsAnImportedPack) {
  const Json created = create("Shared Look");
  host_.queue_dialog_answer(DialogAnswer::chosen(outside_file("wall.png", "png bytes")));
  ASSERT_EQ(call("creator_import_asset", {{"projectId", "shared-look"}, {"category", "wallpapers"}}).outcome,
            CommandReply::Outcome::Resolved);
  // This manifest dates from before the import and is saved over the current one, so the export
  // has to take wall.png from the folder, not from a mention in the manifest.
  Json manifest = created["manifest"];
  manifest["description"] = "Saved before the export.";
  answer("creator_save", {{"projectId", "shared-look"}, {"manifest", manifest}});
  const Json saved = answer("creator_get", {{"projectId", "shared-look"}});
  // Sets the export time apart from the save time: lastExportAt must show the new time, while
  // updatedAt stays, since an export is not a save.
  test_.clock().advance(std::chrono::minutes(2));

  const fs::path archive = work_.path() / "out" / "look.lumekit";
  const CommandReply reply = export_to("shared-look", archive);
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  const Json result = Json::parse(reply.json);
  EXPECT_EQ(result["packId"], "shared-look");
  EXPECT_EQ(result["fileName"], "look.lumekit");
  // The two files are manifest.json and wall.png.
  EXPECT_EQ(result["fileCount"], 2);
  EXPECT_EQ(host_.dialog_requests().back().default_name, "shared-look-0.1.0.lumekit");

  const Json after = answer("creator_get", {{"projectId", "shared-look"}});
  EXPECT_EQ(after["lastExportName"], "look.lumekit");
  EXPECT_EQ(after["lastExportAt"], format_timestamp(test_.clock().now()));
  EXPECT_EQ(after["updatedAt"], saved["updatedAt"]);

  // Shared elsewhere: the id is free once the project is gone.
  answer("creator_delete", {{"projectId", "shared-look"}});
  host_.queue_dialog_answer(DialogAnswer::chosen(archive));
  const Json imported = answer("pack_import");
  EXPECT_EQ(imported["packId"], "shared-look");
  EXPECT_TRUE(imported["validation"]["valid"].get<bool>());
  const Result<PackRecord> pack = load_pack_by_id(test_.state().db, "shared-look");
  ASSERT_TRUE(pack) << pack.error().message;
  EXPECT_EQ(pack->origin, PackOrigin::Imported);
  EXPECT_EQ(pack->manifest.description, "Saved before the export.");
  EXPECT_TRUE(fs::exists(test_.paths().imported / "shared-look/shared/wallpapers/wall.png"));
}

TEST_F(CreatorExport, CancelRecordsNothingAndASecondExportReplacesTheFirst) {
  create("Twice");
  host_.queue_dialog_answer(DialogAnswer::cancelled());
  // Cancelling is an ordinary outcome: the command resolves with null and is not rejected.
  EXPECT_EQ(call("creator_export", {{"projectId", "twice"}}), CommandReply::resolved("null"));
  EXPECT_EQ(answer("creator_get", {{"projectId", "twice"}})["lastExportName"], Json());

  ASSERT_EQ(export_to("twice", work_.path() / "first.lumekit").outcome, CommandReply::Outcome::Resolved);
  test_.clock().advance(std::chrono::seconds(30));
  ASSERT_EQ(export_to("twice", work_.path() / "second.lumekit").outcome, CommandReply::Outcome::Resolved);
  const Json after = answer("creator_get", {{"projectId", "twice"}});
  // The two archives have different paths; what the second export replaces is the record on the
  // project.
  EXPECT_EQ(after["lastExportName"], "second.lumekit");
  EXPECT_EQ(after["lastExportAt"], format_timestamp(test_.clock().now()));
}

TEST_F(CreatorExport, AManifestWithErrorsIsNotExported) {
  Json manifest = create("Unfinished")["manifest"];
  manifest["components"][0]["source"] = "shared/wallpapers/missing.png";
  // Saving accepts a manifest with errors, so the refusal has to come from the export itself.
  answer("creator_save", {{"projectId", "unfinished"}, {"manifest", manifest}});
  const CommandReply reply = export_to("unfinished", work_.path() / "unfinished.lumekit");
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
  // The reply is raw JSON, so the quotes around the name have backslashes before them in the
  // searched text.
  EXPECT_NE(reply.json.find("\\\"Unfinished\\\" could not be exported"), std::string::npos) << reply.json;
  EXPECT_EQ(answer("creator_get", {{"projectId", "unfinished"}})["lastExportName"], Json());
}

}  // namespace
}  // namespace tamber
