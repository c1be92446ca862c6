/*
 * Tests the import of pack archives: bad ones must be refused and leave the temp and imported
 * folders empty, good ones must end as one complete folder that the catalogue describes. Archives
 * come from export_pack_archive or, for shapes an export does not write, from a zip builder. Later
 * tests interrupt a replacement by a kill, a refused table write or a failing move, then compare
 * folder and catalogue row. They rely on its order: the earlier copy is set aside, the new one
 * moved in, the row written, the earlier copy removed.
 */
#include "archive/pack_import.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <map>

#include <memory>

#include <fmt/format.h>

#include "archive/archive_limits.h"
#include "archive/pack_export.h"
#include "archive/zip_reader.h"
#include "archive/pack_placement.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "core/folder_tree.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "safety/pack_path.h"
#include "state/app_state.h"
#include "support/child_process.h"
#include "support/installable_packs.h"
#include "support/pack_folders.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"
#include "support/umask_scope.h"
#include "support/zip_builder.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TestZipEntry;
using testing::zip_entry;

// Too little for a valid manifest, but enough for the archive to have one. Cases that carry it
// must fail on their other entries before the manifest's content is judged.
constexpr const char* kManifestText = R"({"schemaVersion":1})";

// The data folder under test is in test_, while archives and source folders live in work_, so
// listing the data folder shows only what imports left there.
class PackImport : public ::testing::Test {
 protected:
  // The pack laid out, exported, and its folder left where the test can change it.
  fs::path exported_pack(const std::string& id) {
    // Each call replaces pack_, so a test that compares messages with pack_.manifest sees the pack
    // it exported last.
    pack_ = testing::lay_out_test_pack(work_ / "source", id);
    const fs::path archive = work_ / fmt::format("{}.lumekit", id);
    auto exported = export_pack_archive(pack_.folder, pack_.manifest, archive, test_.state().own_folders);
    EXPECT_TRUE(exported) << debug_string(exported.error());
    return archive;
  }

  // The archive gets the same name each time, so a test must be done with one before it asks for
  // the next.
  fs::path hostile(const std::vector<TestZipEntry>& entries) {
    const fs::path file = work_ / "hostile.lumekit";
    testing::write_test_zip(file, entries);
    return file;
  }

  // Fits only tests in which no import has succeeded, since a finished import leaves its pack in
  // the imported folder.
  void expect_nothing_left() {
    EXPECT_TRUE(list_directory(test_.paths().temp).empty());
    EXPECT_TRUE(list_directory(test_.paths().imported).empty());
  }

  testing::TestState test_;
  testing::TempDir work_;
  testing::PackFolder pack_;
};

// Runs only the checks made on the archive's directory, on a zip held in memory. Nothing is
// extracted, so an entry may declare a size that its data does not have.
Result<std::vector<ImportEntry>> checked_entries(const std::vector<TestZipEntry>& entries) {
  auto archive = ZipArchive::open(memory_source(testing::build_test_zip(entries)));
  EXPECT_TRUE(archive);
  return check_archive_entries(*archive);
}

// Asks the path check for its own error, so the cases below do not repeat its wording. A name that
// passes by mistake fails the test here and gives an empty error.
AppError path_error(std::string_view name) {
  auto checked = check_pack_entry_path(name);
  EXPECT_FALSE(checked);
  return checked ? AppError{} : checked.error();
}

TEST_F(PackImport, RefusesTheHostileArchiveCorpusAndLeavesNothingBehind) {
  TestZipEntry link = zip_entry("shared/link.png/", "../../../etc/passwd");
  // The upper 16 bits hold the Unix mode, and 0120000 is the file type of a symbolic link. The
  // name ends in a slash, so the link must be noticed even on an entry that looks like a folder.
  link.external_attributes = 0120777U << 16;
  // One MiB of zeros deflates to about 1 KB, roughly 1000:1, far above the 200:1 that is accepted.
  TestZipEntry bomb = zip_entry("shared/wallpapers/bomb.png", std::string(1 << 20, '\0'));
  TestZipEntry liar = zip_entry("shared/wallpapers/liar.png", std::string(4 << 20, '\0'));
  // Four MiB of zeros deflate to about 4 KB, so a declared 100 bytes gives a ratio below 1 and the
  // ratio rule finds nothing. The lie shows only when the bytes that come out are counted.
  liar.declared_size = 100;
  TestZipEntry encrypted = zip_entry("shared/wallpapers/secret.png", "png");
  // Bit 0 of a zip entry's flags marks it as encrypted.
  encrypted.flags = 1;
  TestZipEntry unknown = zip_entry("shared/wallpapers/odd.png", "png");
  unknown.method = 97;
  std::vector<TestZipEntry> many;
  // One entry above the limit of 4096. They are folders, which count like files, and there is no
  // manifest among them, so the count has to be judged before the manifest is looked for.
  for (int i = 0; i < 4097; ++i) many.push_back(zip_entry(fmt::format("shared/d{}/", i), ""));

  // Encrypted entries and unknown methods share one answer.
  const AppError unsupported =
      new_app_error(ErrorCode::Archive, "This .lumekit archive uses a compression format Tamber cannot read.");
  struct Case {
    const char* name;
    std::vector<TestZipEntry> entries;
    ErrorCode code;
    std::string message;
  };
  // Several cases have no manifest.json and still expect a path error, so names are checked before
  // the manifest is missed. Names are compared after backslashes become slashes, which makes
  // shared\a.png and shared/a.png the same target. A manifest counts only at the top of the
  // archive: metadata/manifest.json does not replace it.
  const std::vector<Case> cases = {
      {"zip-slip", {zip_entry("manifest.json", kManifestText), zip_entry("../evil.png", "x")},
       ErrorCode::SafetyViolation, path_error("../evil.png").message},
      {"slip inside a folder", {zip_entry("shared/../../evil.png", "x")}, ErrorCode::SafetyViolation,
       path_error("shared/../../evil.png").message},
      {"absolute path", {zip_entry("/tmp/evil.png", "x")}, ErrorCode::SafetyViolation, path_error("/tmp/evil.png").message},
      {"drive path", {zip_entry("C:\\evil.png", "x")}, ErrorCode::SafetyViolation, path_error("C:\\evil.png").message},
      {"symbolic link", {zip_entry("manifest.json", kManifestText), link}, ErrorCode::SafetyViolation,
       "This pack contains a symbolic link, which Tamber does not allow."},
      {"4,097 entries", many, ErrorCode::SafetyViolation, "This pack contains 4097 files, which is above the 4096 file limit."},
      {"duplicate normal names",
       {zip_entry("manifest.json", kManifestText), zip_entry("shared/a.png", "1"), zip_entry("shared\\a.png", "2")},
       ErrorCode::SafetyViolation, "This pack contains two entries that would be written to 'a.png'."},
      {"ratio bomb", {zip_entry("manifest.json", kManifestText), bomb}, ErrorCode::SafetyViolation,
       "'bomb.png' expands far more than Tamber allows and was refused."},
      {"entry lying about its size", {zip_entry("manifest.json", kManifestText), liar}, ErrorCode::SafetyViolation,
       "'liar.png' is larger than its entry claimed and was refused."},
      {"encrypted entry", {zip_entry("manifest.json", kManifestText), encrypted}, unsupported.code, unsupported.message},
      {"unknown method", {zip_entry("manifest.json", kManifestText), unknown}, unsupported.code, unsupported.message},
      {"manifest in a subfolder", {zip_entry("metadata/manifest.json", kManifestText)}, ErrorCode::ManifestInvalid,
       "This file does not contain a manifest.json, so it is not a valid pack."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto imported = import_pack_archive(test_.state(), hostile(c.entries));
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().code, c.code);
    EXPECT_EQ(imported.error().message, c.message);
    expect_nothing_left();
    // The folders checked above are those an import writes to. A climbing name would land higher
    // up and an absolute one in /tmp, so those places are looked at separately.
    EXPECT_FALSE(fs::exists(test_.paths().temp.parent_path() / "evil.png"));
    EXPECT_FALSE(fs::exists(test_.paths().root / "evil.png"));
    EXPECT_FALSE(fs::exists("/tmp/evil.png"));
  }
}

// A file and a folder of the same path fail as if the entries were written one
// by one in directory order, however many workers extract them: the same
// archive always answers the same failure.
TEST_F(PackImport, AFileWhereAFolderGoesFailsByDirectoryOrder) {
  struct Case {
    const char* name;
    std::vector<TestZipEntry> entries;
    const char* message;
  };
  // In the first case the folder needed for r.png meets the file q.png; in the second the file
  // q.png meets a folder. The two collisions give different messages, and that is how the test can
  // tell which entry was taken first.
  const std::vector<Case> cases = {
      {"file first",
       {zip_entry("manifest.json", kManifestText), zip_entry("shared/q.png", "file"),
        zip_entry("shared/q.png/r.png", "inside")},
       "A file this operation created already exists."},
      {"folder first",
       {zip_entry("manifest.json", kManifestText), zip_entry("shared/q.png/r.png", "inside"),
        zip_entry("shared/q.png", "file")},
       "A file operation did not complete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path archive = hostile(c.entries);
    // Workers may finish in a different order from run to run, so one pass proves little. The same
    // archive is imported 20 times, and the first differing message stops the test with its run
    // number.
    for (int run = 0; run < 20; ++run) {
      auto imported = import_pack_archive(test_.state(), archive);
      ASSERT_FALSE(imported);
      EXPECT_EQ(imported.error().code, ErrorCode::Filesystem);
      ASSERT_EQ(imported.error().message, c.message) << "run " << run;
      expect_nothing_left();
    }
  }
}

TEST_F(PackImport, RefusesBadFilesBeforeReadingThem) {
  const fs::path empty = work_ / "empty.lumekit";
  testing::write_file(empty, "");
  const fs::path text = work_ / "text.lumekit";
  // These 44 bytes are more than the 22 that the smallest zip needs for its end record, so the
  // file is refused for what it holds and not for being too short.
  testing::write_file(text, "this is not a zip archive at all, just words");
  struct Case {
    fs::path file;
    ErrorCode code;
    const char* message;
  };
  // Only the missing file is NotFound. An empty file gets its own message, so it is told apart
  // from one with unreadable content.
  const Case cases[] = {
      {work_ / "missing.lumekit", ErrorCode::NotFound, "That file could not be opened."},
      {empty, ErrorCode::Archive, "That file is empty."},
      {text, ErrorCode::Archive, "This file is not a readable .lumekit archive."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    auto imported = import_pack_archive(test_.state(), c.file);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().code, c.code);
    EXPECT_EQ(imported.error().message, c.message);
  }
  expect_nothing_left();
}

TEST_F(PackImport, DeclaredLimitsHoldAtTheirEdges) {
  // 200 bytes over a compressed size of 0 (counted as 1) pass; the ratio is 200:1.
  TestZipEntry edge = zip_entry("shared/wallpapers/edge.png", "");
  // Stored, because even an empty entry takes two bytes when deflated and the compressed size
  // would not be 0.
  edge.deflate = false;
  edge.declared_size = 200;
  TestZipEntry over = edge;
  over.declared_size = 201;
  auto at_edge = checked_entries({zip_entry("manifest.json", kManifestText), edge});
  EXPECT_TRUE(at_edge) << debug_string(at_edge.error());
  auto past = checked_entries({zip_entry("manifest.json", kManifestText), over});
  ASSERT_FALSE(past);
  // The compressed size of 0 counts as 1, so 201 / 1 gives 201:1. The detail shows that the ratio
  // rule refused the entry and not some other limit.
  EXPECT_EQ(past.error().log_detail, std::optional<std::string>("ratio 201:1"));

  // 4,096 entries pass, directory entries counted, and only files are accepted.
  std::vector<TestZipEntry> full = {zip_entry("manifest.json", kManifestText)};
  // Starting at 1 leaves room for the manifest: 1 + 4095 makes exactly 4096 entries.
  for (int i = 1; i < 4096; ++i) full.push_back(zip_entry(fmt::format("shared/d{}/", i), ""));
  auto at_count = checked_entries(full);
  ASSERT_TRUE(at_count) << debug_string(at_count.error());
  // The 4095 folders count towards the limit but are not passed on for extraction, which leaves
  // manifest.json.
  EXPECT_EQ(at_count->size(), 1U);
}

TEST_F(PackImport, RoundTripsAPackThroughExportAndReplacesTheEarlierCopy) {
  const fs::path archive = exported_pack("night-copy");
  auto first = import_pack_archive(test_.state(), archive);
  ASSERT_TRUE(first) << debug_string(first.error());
  EXPECT_EQ(first->pack_id, "night-copy");
  EXPECT_FALSE(first->replaced_existing);
  EXPECT_EQ(first->message, fmt::format("\"{}\" {} was added to your library.", pack_.manifest.name, pack_.manifest.version));
  // An inventory maps paths to sizes, so comparing two of them shows missing, extra or resized
  // files but not changed bytes of equal length.
  const PackInventory source = inventory_pack_folder(pack_.folder);
  EXPECT_EQ(first->file_count, source.size());
  const fs::path place = test_.paths().imported / "night-copy";
  EXPECT_EQ(inventory_pack_folder(place), source);
  EXPECT_TRUE(list_directory(test_.paths().temp).empty());

  auto record = load_pack_by_id(test_.state().db, "night-copy");
  ASSERT_TRUE(record);
  // The origin decides what a later import may do: an imported pack can be replaced, as happens
  // below, while a bundled or created one keeps its id to itself.
  EXPECT_EQ(record->origin, PackOrigin::Imported);
  EXPECT_EQ(record->install_dir, std::optional<std::string>(place.string()));
  EXPECT_EQ(record->manifest, pack_.manifest);
  // The manifest has no categories of its own to give here; the listing takes them from its tags.
  EXPECT_EQ(record->listing.categories, pack_.manifest.tags);
  EXPECT_TRUE(load_latest_validation_report(test_.state(), "night-copy"));

  // Export the imported pack and bring it in again over a copy that gained a file.
  const fs::path again = work_ / "again.lumekit";
  // The imported folder is the source this time. The archive still goes to work_, since an export
  // refuses a destination inside the data folder.
  auto exported = export_pack_archive(place, record->manifest, again, test_.state().own_folders);
  ASSERT_TRUE(exported) << debug_string(exported.error());
  EXPECT_EQ(exported->file_count, source.size());
  // This file is not in the archive. It would survive if the new files were written over the old
  // folder, so its absence below shows that the folder was exchanged whole.
  testing::write_file(place / "shared/stale.png", "old");
  auto second = import_pack_archive(test_.state(), again);
  ASSERT_TRUE(second) << debug_string(second.error());
  EXPECT_TRUE(second->replaced_existing);
  EXPECT_EQ(second->message,
            fmt::format("\"{}\" {} replaced the copy already in your library.", pack_.manifest.name, pack_.manifest.version));
  EXPECT_EQ(inventory_pack_folder(place), source);
  EXPECT_EQ(list_directory(test_.paths().imported).size(), 1U);  // nothing set aside is left
}

// An imported pack's files are made as a plain create makes a file, 0666
// less the umask: under 077 no other user may read them, under 002 the
// user's group may write them as the user asked.
TEST_F(PackImport, ExtractedFilesHonourTheUmask) {
  // Exported once, before the umask changes, so the three cases differ only in the umask at
  // import. The archive records 0644 for its files; the expected 0600 and 0664 show that this
  // recorded mode is not what the extracted files get.
  const fs::path archive = exported_pack("private-copy");
  struct Case {
    mode_t umask;
    mode_t made;
  };
  constexpr Case kCases[] = {{077, 0600}, {022, 0644}, {002, 0664}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
    const testing::UmaskScope umask(c.umask);
    // The second and third imports replace the copy before them, so the manifest is a newly made
    // file each time.
    auto imported = import_pack_archive(test_.state(), archive);
    ASSERT_TRUE(imported) << debug_string(imported.error());
    const fs::path manifest = test_.paths().imported / "private-copy" / "manifest.json";
    EXPECT_EQ(testing::permission_bits(manifest.c_str()), c.made);
  }
}

TEST_F(PackImport, RefusesAnIdThatBelongsToABundledOrCreatedPack) {
  for (const PackOrigin origin : {PackOrigin::Bundled, PackOrigin::Created}) {
    SCOPED_TRACE(pack_origin_text(origin));
    PackRecord owner = testing::pack_record("taken");
    owner.origin = origin;
    // Only the catalogue row is stored, with no folder in the imported packs, so
    // expect_nothing_left still holds after the refusal.
    testing::store_pack(test_.state(), owner);
    auto imported = import_pack_archive(test_.state(), exported_pack("taken"));
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().code, ErrorCode::Conflict);
    EXPECT_EQ(imported.error().message,
              fmt::format("\"{}\" could not be imported: the id \"taken\" already belongs to {} in your library.",
                          pack_.manifest.name,
                          origin == PackOrigin::Created ? "one of your creator projects" : "a pack that comes with Tamber"));
    // The refusal must leave the owner's row as it was, origin included.
    auto record = load_pack_by_id(test_.state().db, "taken");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->origin, origin);
    expect_nothing_left();
    // The next round lays out the same id again and should start from an empty source folder.
    fs::remove_all(work_ / "source");
  }
}

TEST_F(PackImport, LeavesBuiltInCreatorsAsTheCatalogueGivesThem) {
  auto document = read_seed_file(builtin_catalogue_document());
  ASSERT_TRUE(document);
  const CreatorSeed& builtin = document->creators.front();
  {
    // The block ends the database lock before the import, which needs the same database.
    auto db = test_.state().db.lock();
    ASSERT_TRUE(upsert_creator(*db, CreatorSummary{builtin.id, builtin.name, builtin.bio, builtin.url, builtin.joined_at, 0}));
  }
  pack_ = testing::lay_out_test_pack(work_ / "source", "impostor");
  // Uses the id of a built-in creator with a different name, link and bio. The import is accepted,
  // but the pack is shown under the creator already known by that id, so a pack cannot rename a
  // built-in creator.
  pack_.manifest.author = PackAuthor{builtin.id, "Impostor", std::string("https://example.invalid"), std::string("Fake")};
  testing::write_file(pack_.folder / "manifest.json", serialize_pack_manifest_pretty(pack_.manifest));
  const fs::path archive = work_ / "impostor.lumekit";
  ASSERT_TRUE(export_pack_archive(pack_.folder, pack_.manifest, archive, test_.state().own_folders));

  auto imported = import_pack_archive(test_.state(), archive);
  ASSERT_TRUE(imported) << debug_string(imported.error());
  auto record = load_pack_by_id(test_.state().db, "impostor");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->creator.name, builtin.name);
  EXPECT_EQ(record->creator.url, builtin.url);
  EXPECT_EQ(record->creator.bio, builtin.bio);
}

TEST_F(PackImport, RefusesAnInvalidManifestWithItsFirstErrorAndCount) {
  pack_ = testing::lay_out_test_pack(work_ / "source", "broken");
  PackManifest broken = pack_.manifest;
  broken.version = "not a version";
  broken.license = "";
  // Put together by hand because export_pack_archive refuses an invalid manifest. The broken
  // manifest goes in first, and the folder's own manifest.json is skipped below, as two entries of
  // one name would be refused as duplicates.
  std::vector<TestZipEntry> entries = {zip_entry("manifest.json", serialize_pack_manifest_pretty(broken))};
  for (const auto& [path, size] : inventory_pack_folder(pack_.folder)) {
    if (path != "manifest.json") entries.push_back(zip_entry(path, testing::read_file(pack_.folder / path)));
  }
  // The same validation gives the expected first message and the count, so the test does not
  // depend on the validator's wording or on how many rules the two broken fields trip.
  const ValidationReport report = validate_manifest(broken, inventory_pack_folder(pack_.folder));
  ASSERT_GE(report.errors.size(), 2U);

  auto imported = import_pack_archive(test_.state(), hostile(entries));
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().code, ErrorCode::ManifestInvalid);
  EXPECT_EQ(imported.error().message,
            fmt::format("\"{}\" could not be imported: {} Nothing was added to your library.", broken.name,
                        report.errors.front().message));
  EXPECT_EQ(imported.error().hint, std::optional<std::string>(fmt::format("{} problems found in total.", report.errors.size())));
  EXPECT_FALSE(load_pack_by_id(test_.state().db, "broken"));
  // A refused pack leaves no validation report either, so nothing in the catalogue mentions its
  // id.
  EXPECT_FALSE(load_latest_validation_report(test_.state(), "broken"));
  expect_nothing_left();
}

TEST_F(PackImport, AFailedMoveIntoPlaceBringsTheEarlierCopyBack) {
  const fs::path place = test_.paths().imported / "kept";
  testing::write_file(place / "shared/old.png", "earlier copy");
  SequenceIdSource ids;
  // The source folder was never made, so moving it into place must fail while an earlier copy is
  // already there.
  auto placed = place_pack_folder(work_ / "vanished", place, ids);
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(testing::read_file(place / "shared/old.png"), "earlier copy");
  // One folder means that the earlier copy is back under its own name and no set-aside name
  // remains beside it.
  EXPECT_EQ(list_directory(test_.paths().imported).size(), 1U);
}

TEST_F(PackImport, RefusesTheIdOfACreatorProjectWhoseEntryWasRemoved) {
  {
    auto db = test_.state().db.lock();
    // The project has a row here but none among the packs, so looking the id up in the packs alone
    // would let the import through.
    ASSERT_TRUE(db->execute("INSERT INTO created_projects (id, name, created_at, updated_at, manifest_json, directory) "
                            "VALUES ('mine', 'Mine', '', '', '{}', '')"));
  }
  auto imported = import_pack_archive(test_.state(), exported_pack("mine"));
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().code, ErrorCode::Conflict);
  EXPECT_EQ(imported.error().message,
            fmt::format("\"{}\" could not be imported: the id \"mine\" already belongs to one of your creator "
                        "projects in your library.",
                        pack_.manifest.name));
  EXPECT_FALSE(load_pack_by_id(test_.state().db, "mine"));
  expect_nothing_left();
}

// What a crash during a replacement leaves is settled at the next start by
// what the catalogue describes.
TEST_F(PackImport, AnEarlierCopySetAsideByAnInterruptedImportIsSettledByTheCatalogue) {
  const fs::path imported = test_.paths().imported;
  // Makes a pack folder with a single file whose text says which copy it is, so the checks can
  // tell copies apart after they were renamed. A set-aside copy is named after its pack:
  // ".lost.replaced-1" belongs to "lost".
  const auto copy = [&](const std::string& folder, const std::string& which) {
    testing::write_file(imported / folder / "shared/copy.png", which);
  };
  // Nothing at its place: the earlier copy comes back.
  copy(".lost.replaced-1", "earlier");
  // The catalogue names the new copy, or names neither: the new copy stays.
  copy(".done.replaced-2", "earlier");
  copy("done", "new");
  copy(".unknown.replaced-3", "earlier");
  copy("unknown", "new");
  // The catalogue still names the earlier copy: the new one never got its row.
  copy(".undone.replaced-4", "earlier");
  copy("undone", "new");
  copy("other", "untouched");
  // The catalogue cannot be read: either copy may be the one it names, so
  // both stay for a later start.
  copy(".unread.replaced-6", "earlier");
  copy("unread", "new");
  // A copy from another file system that was cut short goes.
  testing::write_file(imported / ".lost.incoming-5/shared/half.png", "half");
  const std::map<std::string, std::string> catalogue = {{"lost", "earlier"}, {"done", "new"}, {"undone", "earlier"}};
  const AppError unreadable = new_app_error(ErrorCode::Database, "The local application database could not be read.");
  // Plays the catalogue: a folder is the described one when its text equals the map's entry for
  // the id. "undone" maps to "earlier", so its set-aside copy matches and the one in place does
  // not. "unknown" is not in the map, so neither copy matches.
  const CatalogueDescribes describes = [&](const std::string& id, const fs::path& folder) -> Result<bool> {
    if (id == "unread") return fail(unreadable);
    return catalogue.contains(id) && testing::read_file(folder / "shared/copy.png") == catalogue.at(id);
  };

  SettledPackFolders settled = settle_set_aside_pack_folders(imported, describes);
  // Folders are listed in no fixed order, so the result is sorted before it is compared.
  std::sort(settled.brought_back.begin(), settled.brought_back.end());
  EXPECT_EQ(settled.brought_back, (std::vector<std::string>{"lost", "undone"}));
  // An id that cannot be settled is reported with the error that stopped it, not dropped silently.
  EXPECT_EQ(settled.undecided, (std::vector<std::pair<std::string, AppError>>{{"unread", unreadable}}));
  for (const auto& [id, which] : std::map<std::string, std::string>{{"lost", "earlier"},
                                                                    {"done", "new"},
                                                                    {"unknown", "new"},
                                                                    {"undone", "earlier"},
                                                                    {"other", "untouched"},
                                                                    {"unread", "new"},
                                                                    {".unread.replaced-6", "earlier"}}) {
    EXPECT_EQ(testing::read_file(imported / id / "shared/copy.png"), which) << id;
  }
  // Five settled packs plus both copies of "unread" make 7. The set-aside folders 1 to 4 and the
  // incoming folder 5 must therefore be gone.
  EXPECT_EQ(list_directory(imported).size(), 7U);
  // The cut-short copy must be thrown away, not merged into the earlier copy that came back to the
  // same id.
  EXPECT_FALSE(fs::exists(imported / "lost/shared/half.png"));
}

// A pack imported at 1.0.0 with many files, then again at 2.0.0 with few.
class PackReimport : public PackImport {
 protected:
  // The 40 extra files are only in 1.0.0, so the two inventories differ and a file left over from
  // the earlier copy would show in the later one.
  PackReimport() : earlier_(versioned_archive("1.0.0", 40)), later_(versioned_archive("2.0.0", 0)) {}

  fs::path versioned_archive(const std::string& version, int extra_files) {
    testing::PackFolder pack = testing::lay_out_test_pack(work_ / version, "twice");
    pack.manifest.version = version;
    // Written before the inventory is taken, so the recorded size of manifest.json is that of the
    // manifest with this version.
    testing::write_file(pack.folder / "manifest.json", serialize_pack_manifest_pretty(pack.manifest));
    for (int i = 0; i < extra_files; ++i) {
      testing::write_file(pack.folder / fmt::format("shared/extra/file-{}.png", i), fmt::format("earlier {}", i));
    }
    files_[version] = inventory_pack_folder(pack.folder);
    const fs::path archive = work_ / fmt::format("twice-{}.lumekit", version);
    auto exported = export_pack_archive(pack.folder, pack.manifest, archive, test_.state().own_folders);
    EXPECT_TRUE(exported) << debug_string(exported.error());
    return archive;
  }

  // Catalogue and folder agree on one complete copy, and nothing else is left
  // in the imported-packs folder; answers that copy's version.
  std::string expect_one_whole_copy(AppState& state) {
    // Takes the state as an argument because some tests reopen the data folder and must look
    // through the new state.
    const fs::path place = state.paths.imported / "twice";
    auto record = load_pack_by_id(state.db, "twice");
    auto on_disk = read_manifest_file(place);
    EXPECT_TRUE(record);
    EXPECT_TRUE(on_disk);
    // An empty text equals no version, so the caller's comparison fails too and nothing is read
    // from a missing result.
    if (!record || !on_disk) return "";
    EXPECT_EQ(record->manifest, *on_disk);
    // The file list is picked by the version found on disk, so a folder with the manifest of one
    // version and files of the other fails whichever version the test expects.
    EXPECT_EQ(inventory_pack_folder(place), files_[on_disk->version]);
    EXPECT_EQ(list_directory(state.paths.imported).size(), 1U);
    return on_disk->version;
  }

  // Must stay declared before the two archives: members are made in this order, and making each
  // archive writes into this map.
  std::map<std::string, PackInventory> files_;  // by version; filled while the archives are made
  fs::path earlier_;
  fs::path later_;
};

TEST_F(PackReimport, AKillAtAnyStepOfThePlacementLeavesOneWholeCopyTheCatalogueNames) {
  struct Case {
    PlacementStep step;
    const char* kept;
  };
  // The catalogue row decides. At NewCopyInPlace the folder already holds 2.0.0 but the row still
  // says 1.0.0, so the next start goes back to 1.0.0. From CatalogueNamesNewCopy on, 2.0.0 stays
  // and at most the set-aside copy has to be removed.
  constexpr Case kCases[] = {
      {PlacementStep::EarlierCopySetAside, "1.0.0"},
      {PlacementStep::NewCopyInPlace, "1.0.0"},
      {PlacementStep::CatalogueNamesNewCopy, "2.0.0"},
      {PlacementStep::EarlierCopyRemoved, "2.0.0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kept);
    // A data folder for each case, so that what one kill leaves behind cannot affect the next.
    testing::TestState data;
    ASSERT_TRUE(import_pack_archive(data.state(), earlier_));
    const int status = testing::run_in_child([&] {
      // The child opens the data folder for itself. If that fails it returns and ends normally,
      // which the check for a signal below reports.
      auto state = open_app_state(data.paths());
      if (!state) return;
      (void)import_pack_archive(**state, later_, [&](PlacementStep at) {
        // SIGKILL cannot be caught and no destructor runs, so the child gets no chance to tidy up,
        // just as in a crash.
        if (at == c.step) ::kill(::getpid(), SIGKILL);
      });
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    auto restarted = open_app_state(data.paths());
    ASSERT_TRUE(restarted);
    // Plays the next start: the folders are settled first, and only then must disk and catalogue
    // agree.
    settle_interrupted_imports(**restarted);
    EXPECT_EQ(expect_one_whole_copy(**restarted), c.kept);
  }
}

// A start that cannot read the catalogue's row of the pack cannot tell which
// copy it names: it deletes neither, says so, and settles at a later start.
TEST_F(PackReimport, AStartThatCannotReadTheCatalogueKeepsBothCopiesForTheNext) {
  testing::TestState data;
  ASSERT_TRUE(import_pack_archive(data.state(), earlier_));
  const int status = testing::run_in_child([&] {
    auto state = open_app_state(data.paths());
    if (!state) return;
    (void)import_pack_archive(**state, later_, [&](PlacementStep at) {
      // Killed here, both copies exist: 2.0.0 in place and 1.0.0 set aside, while the row still
      // names 1.0.0.
      if (at == PlacementStep::NewCopyInPlace) ::kill(::getpid(), SIGKILL);
    });
  });
  ASSERT_TRUE(WIFSIGNALED(status));

  auto restarted = open_app_state(data.paths());
  ASSERT_TRUE(restarted);
  AppState& state = **restarted;
  std::string stored;
  {
    auto db = state.db.lock();
    auto select = db->prepare("SELECT manifest_json FROM packs WHERE id = 'twice'");
    ASSERT_TRUE(select && select->step().value_or(false));
    // Kept so that the row can be put back exactly as it was once the unreadable start has been
    // tried.
    stored = select->column_text(0).value();
    // The database itself still works; only this row can no longer be read as a manifest. That is
    // enough to leave the question open.
    ASSERT_TRUE(db->execute("UPDATE packs SET manifest_json = 'not json' WHERE id = 'twice'"));
  }
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : list_directory(state.paths.imported)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> left = names();
  // The pack's own folder and the earlier copy set aside beside it.
  ASSERT_EQ(left.size(), 2U);
  // Nothing was brought back, and the names compared next show that nothing was removed or renamed
  // either.
  EXPECT_EQ(settle_interrupted_imports(state), std::vector<std::string>{});
  EXPECT_EQ(names(), left);
  const std::vector<LogEntry> entries = recent_log_entries(state.logger, 1);
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].level, LogLevel::Warn);
  EXPECT_EQ(entries[0].scope, LogScope::Import);
  EXPECT_EQ(entries[0].message,
            "An import of \"twice\" was cut short, and the catalogue could not be read to tell which copy of the "
            "pack it names; both are kept until the next start.");

  {
    auto db = state.db.lock();
    // The manifest is bound as a parameter, so quotes in its text cannot break the statement.
    auto mend = db->prepare("UPDATE packs SET manifest_json = ?1 WHERE id = 'twice'");
    ASSERT_TRUE(mend && mend->bind_all(stored).run());
  }
  // The same call that gave up before now finds that the row names 1.0.0, and brings that copy
  // back over 2.0.0.
  EXPECT_EQ(settle_interrupted_imports(state), std::vector<std::string>{"twice"});
  EXPECT_EQ(expect_one_whole_copy(state), "1.0.0");
}

// Until the catalogue names the new copy a failure brings the earlier one
// back; after that the earlier one is gone for good, even when the report
// that follows cannot be stored.
TEST_F(PackReimport, AFailedRegistrationLeavesTheCopyTheCatalogueNames) {
  struct Case {
    const char* refused_writes;
    const char* kept;
  };
  // The pack already has a row, so its new version arrives as an UPDATE; refusing that fails the
  // import before the catalogue names 2.0.0. The report is inserted afterwards, so refusing it
  // still makes the import answer an error, although 2.0.0 is already the copy that stays.
  constexpr Case kCases[] = {{"UPDATE ON packs", "1.0.0"}, {"INSERT ON validation_reports", "2.0.0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.refused_writes);
    // In the second round this imports 1.0.0 over the 1.0.0 that the first round kept, so both
    // rounds begin with the same copy.
    ASSERT_TRUE(import_pack_archive(test_.state(), earlier_));
    testing::break_table_writes(test_.state(), c.refused_writes);
    auto imported = import_pack_archive(test_.state(), later_);
    // Mended before the first assertion, so that a failure there does not leave the table refusing
    // writes.
    testing::mend_table_writes(test_.state(), c.refused_writes);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().code, ErrorCode::Database);
    EXPECT_EQ(expect_one_whole_copy(test_.state()), c.kept);
  }
}

// When the extracted folder sits on another file system the rename fails and
// the folder is copied: under a hidden name first, then renamed into place.
TEST_F(PackImport, AFolderFromAnotherFileSystemIsCopiedBesideItsPlaceThenRenamedIn) {
  // On Linux this is usually a file system in memory, apart from the one that holds the test's
  // data folder. Without it the test is skipped.
  const fs::path other_root = "/dev/shm";
  std::error_code error;
  if (!fs::is_directory(other_root, error)) GTEST_SKIP() << "no second file system to copy from";
  struct stat here {}, there {};
  // A rename works only within one device. If both folders have the same st_dev it would succeed
  // and the copying would go untested, so the test is skipped then too.
  if (::stat(test_.paths().imported.parent_path().c_str(), &here) != 0 || ::stat(other_root.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "the data folder and " << other_root << " share one file system";
  }
  std::string pattern = (other_root / "tamber-test-XXXXXX").string();
  // mkdtemp replaces the X's in the text itself, so pattern holds the real folder name only after
  // this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path other = pattern;
  // Used as a scope guard: a failed ASSERT leaves the test at once, and this folder is outside the
  // temporary folders that clean up after themselves. Errors are ignored, since removal is only
  // tidying.
  const auto remove_other = std::unique_ptr<const fs::path, void (*)(const fs::path*)>(
      &other, [](const fs::path* folder) { std::error_code ignored; fs::remove_all(*folder, ignored); });
  testing::write_file(other / "extracted/manifest.json", "{}");
  testing::write_file(other / "extracted/shared/new.png", "new copy");
  const fs::path place = test_.paths().imported / "moved";
  testing::write_file(place / "shared/old.png", "earlier copy");
  SequenceIdSource ids;

  auto placed = place_pack_folder(other / "extracted", place, ids);
  ASSERT_TRUE(placed) << debug_string(placed.error());
  // The place already held a copy, so this placement counts as a replacement.
  EXPECT_TRUE(placed->replaced());
  // Settles the placement in favour of the new copy, after which no set-aside folder may remain.
  placed->keep();
  EXPECT_EQ(testing::read_file(place / "shared/new.png"), "new copy");
  EXPECT_FALSE(fs::exists(place / "shared/old.png"));
  const auto left = list_directory(test_.paths().imported);
  // A single folder shows that both hidden names are gone, that of the copy being brought in and
  // that of the earlier one.
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left.front().path().filename(), "moved");
}

}  // namespace
}  // namespace tamber
