#include "creator/project_save.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "core/read_file.h"
#include "manifest/manifest_writer.h"
#include "safety/pack_inventory.h"
#include "support/creator_fixture.h"
#include "support/file_size_limit.h"
#include "support/installable_packs.h"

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
  const Json created = create("Big Numbers");
  Json manifest = created["manifest"];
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
  EXPECT_EQ(after["validation"], created["validation"]);  // the refused saves stored no report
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

// Everything a save changes: the file, the project's row, its catalogue entry
// (creator included) and its stored reports.
std::vector<std::string> saved_state(AppState& state, const fs::path& folder, const std::string& id) {
  std::vector<std::string> lines = {read_whole_file(folder / "manifest.json").value_or("(no file)")};
  for (const char* query : {"SELECT name || manifest_json || updated_at FROM created_projects WHERE id = ?1",
                            "SELECT manifest_json || listing_json || validation_state || categories_json || size_bytes FROM packs "
                            "WHERE id = ?1",
                            "SELECT name || coalesce(bio, '') FROM creators WHERE id = 'local-creator' AND ?1 = ?1",
                            "SELECT 'reports: ' || count(*) FROM validation_reports WHERE pack_id = ?1"}) {
    auto db = state.db.lock();
    auto statement = db->prepare(query);
    EXPECT_TRUE(statement) << query;
    if (!statement) continue;
    statement->bind_all(id);
    lines.push_back(statement->step().value_or(false) ? statement->column_text(0).value_or("(unreadable)") : "(no row)");
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    lines.push_back(entry.path().filename().string());
  }
  std::sort(lines.begin() + 5, lines.end());
  return lines;
}

PackManifest edited(PackManifest manifest) {
  manifest.name = "All Or Nothing 2";
  manifest.description = "Saved again.";
  manifest.author.bio = "A new bio.";
  manifest.tags = {"dark"};
  return manifest;
}

TEST_F(CreatorSave, AFailureAtAnyOfItsWritesLeavesFileRowAndCatalogueAsTheyWere) {
  create("All Or Nothing");
  const fs::path folder = folder_of("all-or-nothing");
  const PackManifest manifest = edited(load_creator_project(test_.state(), "all-or-nothing").value().manifest);
  test_.clock().advance(std::chrono::minutes(1));
  const std::vector<std::string> before = saved_state(test_.state(), folder, "all-or-nothing");

  {
    testing::FileSizeLimit full_disk(16);
    ASSERT_TRUE(full_disk.active());
    const Result<CreatorProject> saved = save_creator_project(test_.state(), "all-or-nothing", manifest);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, ErrorCode::Filesystem);
  }
  EXPECT_EQ(saved_state(test_.state(), folder, "all-or-nothing"), before);

  for (const char* writes :
       {"INSERT ON validation_reports", "UPDATE ON created_projects", "UPDATE ON creators", "UPDATE ON packs"}) {
    SCOPED_TRACE(writes);
    testing::break_table_writes(test_.state(), writes);
    const Result<CreatorProject> saved = save_creator_project(test_.state(), "all-or-nothing", manifest);
    testing::mend_table_writes(test_.state(), writes);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, ErrorCode::Database);
    EXPECT_EQ(saved_state(test_.state(), folder, "all-or-nothing"), before);
  }
}

TEST_F(CreatorSave, ASaveWithEveryWriteDoneChangesFileRowAndCatalogueTogether) {
  create("All Or Nothing");
  const fs::path folder = folder_of("all-or-nothing");
  const PackManifest manifest = edited(load_creator_project(test_.state(), "all-or-nothing").value().manifest);
  const std::vector<std::string> before = saved_state(test_.state(), folder, "all-or-nothing");
  ASSERT_TRUE(save_creator_project(test_.state(), "all-or-nothing", manifest));
  const std::vector<std::string> after = saved_state(test_.state(), folder, "all-or-nothing");
  ASSERT_EQ(after.size(), before.size());  // nothing left beside the manifest
  EXPECT_EQ(after[0], serialize_pack_manifest_pretty(manifest));
  for (std::size_t i = 1; i < 5; ++i) EXPECT_NE(after[i], before[i]) << i;
}

// A save cut off by a crash left its new file beside the project's own: a
// start renames it into place when the row holds it, and deletes it otherwise.
// A hidden copy the user or another program left there is none of its own.
TEST_F(CreatorSave, AStartFinishesACommittedSaveAndDropsOneThatWasNot) {
  create("Committed");
  create("Not Committed");
  const PackManifest committed = edited(load_creator_project(test_.state(), "committed").value().manifest);
  const PackManifest not_committed = edited(load_creator_project(test_.state(), "not-committed").value().manifest);
  // Cut off after the commit: the row is new, the file old, the new one beside it.
  const std::string old_file = read_whole_file(folder_of("committed") / "manifest.json").value();
  ASSERT_TRUE(save_creator_project(test_.state(), "committed", committed));
  testing::write_file(folder_of("committed") / ".manifest.json.tamber-a1B2c3",
                      serialize_pack_manifest_pretty(committed));
  testing::write_file(folder_of("committed") / "manifest.json", old_file);
  // Cut off before it: only the new file beside the old one.
  testing::write_file(folder_of("not-committed") / ".manifest.json.backup", manifest_file("not-committed"));
  const std::vector<std::string> before = saved_state(test_.state(), folder_of("not-committed"), "not-committed");
  testing::write_file(folder_of("not-committed") / ".manifest.json.tamber-d4E5f6",
                      serialize_pack_manifest_pretty(not_committed));
  // Beside a project that has no row.
  testing::write_file(test_.paths().created / "gone" / ".manifest.json.tamber-g7H8i9", "{}");

  EXPECT_EQ(settle_interrupted_creator_saves(test_.state()), std::vector<std::string>{"committed"});
  EXPECT_EQ(read_whole_file(folder_of("committed") / "manifest.json"), serialize_pack_manifest_pretty(committed));
  EXPECT_FALSE(fs::exists(folder_of("committed") / ".manifest.json.tamber-a1B2c3"));
  EXPECT_EQ(saved_state(test_.state(), folder_of("not-committed"), "not-committed"), before);
  EXPECT_EQ(read_whole_file(folder_of("not-committed") / ".manifest.json.backup"), manifest_file("not-committed"));
  EXPECT_TRUE(fs::is_empty(test_.paths().created / "gone"));
}

// A waiting save whose state cannot be told (its file fails to read part
// way, as on a failing disk, or the rows cannot be read) may be one the row
// holds: removing it would leave manifest.json with the old manifest for good.
// It is kept as it is, and a later start that can tell finishes it.
TEST_F(CreatorSave, AWaitingSaveWhoseStateCannotBeToldIsKeptForALaterStart) {
  struct Case {
    const char* name;
    std::function<void(AppState&, testing::FailingFileReads&)> break_reading;
    std::function<void(AppState&, testing::FailingFileReads&)> mend_reading;
  };
  const Case cases[] = {
      // Its file fails to read part way.
      {"Unreadable File",
       [](AppState&, testing::FailingFileReads& reads) { reads.fail_after(100); },
       [](AppState&, testing::FailingFileReads& reads) { reads.fail_after(std::nullopt); }},
      {"Unreadable Rows",
       [](AppState& state, testing::FailingFileReads&) {
         ASSERT_TRUE(state.db.lock()->execute("ALTER TABLE created_projects RENAME TO created_projects_away"));
       },
       [](AppState& state, testing::FailingFileReads&) {
         ASSERT_TRUE(state.db.lock()->execute("ALTER TABLE created_projects_away RENAME TO created_projects"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = create(c.name)["id"];
    const fs::path folder = folder_of(id);
    const PackManifest manifest = edited(load_creator_project(test_.state(), id).value().manifest);
    const std::string old_file = read_whole_file(folder / "manifest.json").value();
    ASSERT_TRUE(save_creator_project(test_.state(), id, manifest));
    const std::string waiting = serialize_pack_manifest_pretty(manifest);
    testing::write_file(folder / ".manifest.json.tamber-a1B2c3", waiting);
    testing::write_file(folder / "manifest.json", old_file);

    c.break_reading(test_.state(), test_.file_reads());
    EXPECT_EQ(settle_interrupted_creator_saves(test_.state()), std::vector<std::string>{});
    c.mend_reading(test_.state(), test_.file_reads());
    EXPECT_EQ(testing::read_file(folder / ".manifest.json.tamber-a1B2c3"), waiting);
    EXPECT_EQ(testing::read_file(folder / "manifest.json"), old_file);

    EXPECT_EQ(settle_interrupted_creator_saves(test_.state()), std::vector<std::string>{id});
    EXPECT_EQ(read_whole_file(folder / "manifest.json"), waiting);
    EXPECT_FALSE(fs::exists(folder / ".manifest.json.tamber-a1B2c3"));
  }
}

// The new file waits beside the old one while the rows are written; the
// catalogue's size is that of the folder once the save is done, with one
// manifest.json in it, not two.
TEST_F(CreatorSave, TheCatalogueSizeCountsTheManifestOnce) {
  create("Counted Once");
  const fs::path folder = folder_of("counted-once");
  const PackManifest manifest = edited(load_creator_project(test_.state(), "counted-once").value().manifest);
  ASSERT_TRUE(save_creator_project(test_.state(), "counted-once", manifest));
  const auto record = load_pack_by_id(test_.state().db, "counted-once");
  ASSERT_TRUE(record) << debug_string(record.error());
  EXPECT_EQ(record->listing.size_bytes, inventory_total_size(inventory_pack_folder(folder)));
}

// The rows are committed before the new file is renamed into place; when that
// rename fails, the new file stays waiting so that the next start puts it in
// place, and file, row and catalogue entry agree again.
TEST_F(CreatorSave, ANewFileThatCouldNotBeRenamedAfterTheCommitIsFinishedByTheNextStart) {
  create("Late Rename");
  const fs::path folder = folder_of("late-rename");
  const PackManifest manifest = edited(load_creator_project(test_.state(), "late-rename").value().manifest);
  // A folder in the file's place refuses only the final rename.
  fs::remove(folder / "manifest.json");
  fs::create_directory(folder / "manifest.json");

  const Result<CreatorProject> saved = save_creator_project(test_.state(), "late-rename", manifest);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(load_creator_project(test_.state(), "late-rename").value().manifest, manifest);

  fs::remove(folder / "manifest.json");
  EXPECT_EQ(settle_interrupted_creator_saves(test_.state()), std::vector<std::string>{"late-rename"});
  EXPECT_EQ(read_whole_file(folder / "manifest.json"), serialize_pack_manifest_pretty(manifest));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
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
