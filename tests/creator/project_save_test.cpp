#include "creator/project_save.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "core/read_file.h"
#include "manifest/manifest_writer.h"
#include "support/creator_fixture.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class CreatorSave : public testing::CreatorTest {
 protected:
  Json manifest_of(const std::string& id) { return answer("creator_get", {{"projectId", id}})["manifest"]; }
  std::string manifest_file(const std::string& id) {
    return read_whole_file(folder_of(id) / "manifest.json").value_or("");
  }
};

TEST_F(CreatorSave, RefusesAChangedIdAndWritesNothing) {
  const Json created = create("Fixed Id");
  const std::string before = manifest_file("fixed-id");
  Json manifest = created["manifest"];
  manifest["id"] = "Fixed-Id";
  const CommandReply reply = call("creator_save", {{"projectId", "fixed-id"}, {"manifest", manifest}});
  expect_error(reply, "conflict", "A pack's id cannot be changed after it is created.");
  EXPECT_NE(reply.json.find("Create a new project if you need a different id."), std::string::npos);
  EXPECT_EQ(manifest_file("fixed-id"), before);
  EXPECT_EQ(answer("creator_get", {{"projectId", "fixed-id"}}), created);
}

TEST_F(CreatorSave, StoresAManifestWithErrorsAndReportsThem) {
  const Json created = create("Rough Draft");
  test_.clock().advance(std::chrono::minutes(1));
  Json manifest = created["manifest"];
  manifest["name"] = "  Rough Draft 2 ";
  manifest["components"][0]["source"] = "shared/wallpapers/missing.png";
  const Json saved = answer("creator_save", {{"projectId", "rough-draft"}, {"manifest", manifest}});
  EXPECT_EQ(saved["name"], "  Rough Draft 2 ");
  EXPECT_EQ(saved["manifest"]["components"][0]["source"], "shared/wallpapers/missing.png");
  EXPECT_EQ(saved["createdAt"], created["createdAt"]);
  EXPECT_NE(saved["updatedAt"], created["updatedAt"]);
  ASSERT_TRUE(saved["validation"].is_object());
  EXPECT_FALSE(saved["validation"]["valid"].get<bool>());
  EXPECT_FALSE(saved["validation"]["errors"].empty());
  EXPECT_NE(manifest_file("rough-draft").find("missing.png"), std::string::npos);
}

TEST_F(CreatorSave, RecreatesARemovedFolder) {
  const Json created = create("Come Back");
  fs::remove_all(folder_of("come-back"));
  const Json saved = answer("creator_save", {{"projectId", "come-back"}, {"manifest", created["manifest"]}});
  EXPECT_EQ(saved["assetCount"], 1);
  EXPECT_TRUE(fs::exists(folder_of("come-back") / "manifest.json"));
}

TEST_F(CreatorSave, NeverStoresAManifestThatCannotBeReadBack) {
  // A finite number beyond the 32-bit range is refused by the bridge...
  Json manifest = create("Big Numbers")["manifest"];
  manifest["artwork"]["intensity"] = 1e39;
  const CommandReply refused = call("creator_save", {{"projectId", "big-numbers"}, {"manifest", manifest}});
  EXPECT_EQ(refused.outcome, CommandReply::Outcome::Rejected);

  // ...and a manifest holding a value the writer cannot express is refused
  // before anything is written, so the project stays readable.
  const std::string before = manifest_file("big-numbers");
  PackManifest unwritable = load_creator_project(test_.state(), "big-numbers").value().manifest;
  unwritable.artwork->intensity = std::numeric_limits<float>::infinity();
  const Result<CreatorProject> saved = save_creator_project(test_.state(), "big-numbers", unwritable);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().code, ErrorCode::ManifestInvalid);
  EXPECT_EQ(manifest_file("big-numbers"), before);
  const Json after = answer("creator_get", {{"projectId", "big-numbers"}});
  EXPECT_EQ(after["manifest"]["artwork"]["intensity"], manifest_of("big-numbers")["artwork"]["intensity"]);
  EXPECT_EQ(after["validation"], Json());
}

// A project naming a built-in creator as its author once overwrote that
// creator's name, bio and link in the catalogue until the next start.
TEST_F(CreatorSave, LeavesBuiltInCreatorsAsTheCatalogueGivesThem) {
  const auto document = read_seed_file(builtin_catalogue_document());
  ASSERT_TRUE(document);
  const CreatorSeed& builtin = document->creators.at(1);
  {
    auto db = test_.state().db.lock();
    ASSERT_TRUE(
        upsert_creator(*db, CreatorSummary{builtin.id, builtin.name, builtin.bio, builtin.url, builtin.joined_at, 0}));
  }
  Json manifest = create("Borrowed Name")["manifest"];
  manifest["author"] = {{"id", builtin.id}, {"name", "Impostor"}, {"url", "https://example.invalid"}, {"bio", "Fake"}};
  const Json saved = answer("creator_save", {{"projectId", "borrowed-name"}, {"manifest", manifest}});
  EXPECT_EQ(saved["manifest"]["author"]["name"], "Impostor");

  const auto record = load_pack_by_id(test_.state().db, "borrowed-name");
  ASSERT_TRUE(record) << debug_string(record.error());
  EXPECT_EQ(record->creator.id, builtin.id);
  EXPECT_EQ(record->creator.name, builtin.name);
  EXPECT_EQ(record->creator.bio, builtin.bio);
  EXPECT_EQ(record->creator.url, builtin.url);
  EXPECT_EQ(record->creator.joined_at, builtin.joined_at);
}

TEST_F(CreatorSave, ValidateJudgesTheStoredManifestAndKeepsTheReport) {
  Json manifest = create("Checked")["manifest"];
  manifest["components"][0]["source"] = "shared/wallpapers/later.png";
  answer("creator_save", {{"projectId", "checked"}, {"manifest", manifest}});
  fs::remove_all(folder_of("checked"));
  test_.clock().advance(std::chrono::seconds(5));
  const Json report = answer("creator_validate", {{"projectId", "checked"}});
  EXPECT_EQ(answer("creator_get", {{"projectId", "checked"}})["validation"], report);
  EXPECT_FALSE(fs::exists(folder_of("checked")));
}

}  // namespace
}  // namespace tamber
