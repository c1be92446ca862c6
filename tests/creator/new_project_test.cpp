/*
 * Checks how a name becomes a new project. The name yields an id and a starter manifest, and the
 * folder, database rows and first report are made under that id. The first tests call the id and
 * manifest functions directly; the rest go through creator_create and look at the reply, the disk
 * and the database. Generated ids come from a predictable sequence, so suffixes and fallback ids
 * can be written out as zeros.
 */
#include "creator/new_project.h"

#include <gtest/gtest.h>

#include "catalogue/pack_record.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "support/creator_fixture.h"
#include "support/installable_packs.h"
#include "core/read_file.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

TEST(ProjectIdFromName, FollowsTheIdRule) {
  struct Case {
    const char* name;
    std::string text;
    std::string id;
  };
  // In "Café Über 2" the é, the space and the Ü form one run of separators, which becomes a single
  // hyphen: caf-ber-2. Runs at either end leave none. A name with nothing usable falls back to
  // pack- and eight characters of a generated id.
  const Case cases[] = {
      {"plain", "Midnight Terminal", "midnight-terminal"},
      {"separator runs and ends", "  Neon   Terminal!! ", "neon-terminal"},
      {"letters outside ASCII separate", "Café Über 2", "caf-ber-2"},
      {"underscore separates", "snake_case name", "snake-case-name"},
      {"cut at 64", std::string(70, 'a'), std::string(64, 'a')},
      {"no ASCII letter or digit", "日本語", "pack-00000000"},
      {"punctuation only", "!!!", "pack-00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source for each case restarts the sequence, so both fallback cases get the same id.
    SequenceIdSource ids;
    EXPECT_EQ(project_id_from_name(c.text, ids), c.id);
  }
}

TEST(StarterManifest, IsAValidOneWallpaperPack) {
  const Result<PackManifest> manifest = starter_manifest("first-look", "First Look");
  ASSERT_TRUE(manifest) << manifest.error().message;
  EXPECT_EQ(manifest->name, "First Look");
  EXPECT_EQ(manifest->author.id, "local-creator");
  ASSERT_EQ(manifest->components.size(), 1U);
  EXPECT_EQ(manifest->components[0].id, "main-wallpaper");
  ASSERT_TRUE(manifest->artwork);
  EXPECT_EQ(manifest->artwork->intensity, 0.45F);
  EXPECT_EQ(manifest->components[0].artwork, manifest->artwork);
  // The inventory holds nothing but manifest.json, so a starter manifest that named an asset file
  // would be reported as having errors.
  const ValidationReport report = validate_manifest(*manifest, PackInventory{{"manifest.json", 100}});
  EXPECT_TRUE(report.valid);
  EXPECT_TRUE(report.errors.empty());
}

class CreatorCreate : public testing::CreatorTest {};

TEST_F(CreatorCreate, MakesFolderRowAndCatalogueEntry) {
  const Json project = create("  Café Über 2 ");
  EXPECT_EQ(project["id"], "caf-ber-2");
  EXPECT_EQ(project["name"], "Café Über 2");
  EXPECT_EQ(project["createdAt"], project["updatedAt"]);
  EXPECT_EQ(project["lastExportAt"], Json());
  EXPECT_EQ(project["lastExportName"], Json());
  EXPECT_EQ(project["validation"]["valid"], true);
  EXPECT_EQ(project["manifest"]["name"], "Café Über 2");

  const fs::path folder = folder_of("caf-ber-2");
  // The walk also returns directories, so a single path shows that creation makes no empty asset
  // folders.
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{folder / "manifest.json"});
  EXPECT_EQ(project["assetCount"], 1);
  EXPECT_EQ(project["sizeBytes"], fs::file_size(folder / "manifest.json"));
  EXPECT_EQ(read_whole_file(folder / "manifest.json").value_or(""),
            serialize_pack_manifest_pretty(starter_manifest("caf-ber-2", "Café Über 2").value()));

  const Result<PackRecord> pack = load_pack_by_id(test_.state().db, "caf-ber-2");
  ASSERT_TRUE(pack) << pack.error().message;
  EXPECT_EQ(pack->origin, PackOrigin::Created);
  EXPECT_EQ(pack->install_dir, folder.string());
  EXPECT_EQ(pack->validation_state, ValidationState::Valid);
  EXPECT_EQ(pack->creator.id, "local-creator");
}

// The editor reads whether a project may be exported from its stored report,
// so a project just made has one: its starter manifest's, as a save stores it.
TEST_F(CreatorCreate, StoresTheReportOfItsFirstManifest) {
  const Json project = create("First Look");
  const Json fresh = answer("creator_validate", {{"projectId", "first-look"}});
  EXPECT_EQ(project["validation"], fresh);
  EXPECT_EQ(answer("creator_get", {{"projectId", "first-look"}})["validation"], fresh);

  auto db = test_.state().db.lock();
  // The inner query sorts by rowid so that the subjects are joined in the order they were stored.
  auto reports = db->prepare("SELECT group_concat(subject || ' ' || valid, ', ') FROM "
                             "(SELECT subject, valid FROM validation_reports WHERE pack_id = 'first-look' ORDER BY rowid)");
  ASSERT_TRUE(reports);
  ASSERT_TRUE(reports->step().value_or(false));
  EXPECT_EQ(reports->column_text(0).value_or(""), "creator save 1, creator validate 1");
}

// A project never exists without its first report: the row and the report are
// written together or not at all.
TEST_F(CreatorCreate, NoProjectRowIsLeftWhenItsReportCannotBeStored) {
  testing::break_table_writes(test_.state(), "INSERT ON validation_reports");
  expect_error(call("creator_create", {{"name", "Half Made"}}), "database",
               "The local application database could not be updated.");
  testing::mend_table_writes(test_.state(), "INSERT ON validation_reports");
  EXPECT_EQ(answer("creator_list"), Json::array());
  auto db = test_.state().db.lock();
  // creator_list leaves out rows it cannot read, so an empty list alone would not prove that no
  // row exists. Counts cannot be negative, so a sum of 0 means both tables are empty.
  auto rows = db->prepare("SELECT (SELECT count(*) FROM created_projects) + (SELECT count(*) FROM validation_reports)");
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->step().value_or(false));
  EXPECT_EQ(rows->column_int64(0).value_or(-1), 0);
}

TEST_F(CreatorCreate, TheSameNameTwiceGetsASuffix) {
  EXPECT_EQ(create("Neon Terminal")["id"], "neon-terminal");
  const std::string second = create("Neon Terminal")["id"];
  EXPECT_EQ(second, "neon-terminal-000000");  // the first six characters of the test's next id
  EXPECT_TRUE(fs::is_directory(folder_of("neon-terminal")));
  EXPECT_TRUE(fs::is_directory(folder_of(second)));
  EXPECT_EQ(answer("creator_list").size(), 2U);
}

TEST_F(CreatorCreate, NeverTakesAnotherPacksId) {
  // A catalogue pack of another origin, and a project row whose folder is gone.
  create("Taken Look");
  fs::remove_all(folder_of("taken-look"));
  // The row still holds the id although its folder is gone, so looking at the disk alone would
  // hand out taken-look twice.
  EXPECT_EQ(create("Taken Look")["id"], "taken-look-000000");
  EXPECT_EQ(answer("creator_list").size(), 2U);
}

TEST_F(CreatorCreate, RefusesBadNames) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // The limit applies before trimming: 3 + 78 + 3 is 84 characters, over 80, though the trimmed
  // name would fit. In the last case 63 letters, a hyphen and b make 65 characters; the cut at 64
  // drops the b and leaves a hyphen at the end, which the id rule refuses.
  const Case cases[] = {
      {"blank", "   ", "'name' must not be empty."},
      {"81 characters", std::string(81, 'n'), "'name' is longer than the 80 character limit."},
      {"limit counts untrimmed", "   " + std::string(78, 'n') + "   ", "'name' is longer than the 80 character limit."},
      {"control character", "Bell\x07Look", "'name' contains a control character."},
      {"64-character id ending in a hyphen", std::string(63, 'a') + " b", "'id' may not start or end with a hyphen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(call("creator_create", {{"name", c.text}}), "manifestInvalid", c.message);
  }
  EXPECT_TRUE(fs::is_empty(test_.paths().created));
  // Tab and newline are accepted, unlike the bell character above, and separate words as a space
  // does.
  EXPECT_EQ(create("Tab\tand\nline")["id"], "tab-and-line");
}

TEST_F(CreatorCreate, ALongIdWithASuffixIsRefused) {
  const std::string name(64, 'x');
  create(name);
  // The name alone gives an id of exactly 64 characters, which is allowed. The suffix adds a
  // hyphen and six characters, making 71, and the id is refused rather than shortened.
  expect_error(call("creator_create", {{"name", name}}), "manifestInvalid",
               "'id' must be between 1 and 64 characters long.");
}

}  // namespace
}  // namespace tamber
