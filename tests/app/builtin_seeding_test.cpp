/*
 * Seeds the application's catalogue into a test state and checks what is left behind: the returned
 * summary, the log, the pack rows, the validation reports and the files on disk. Some tests use
 * the real built-in catalogue, others a small one put together as JSON text by two helpers. A
 * replaceable file writer lets a test refuse a write or note which files were offered. Several
 * tests seed the same state more than once, as repeated starts of the program would, to see what
 * is kept, repaired or made again.
 */
#include "app/builtin_seeding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "audio/builtin_sounds.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Logged both for a pack stored as invalid and for one that could not be stored. The detail tells
// them apart: the bare id for the first, the id followed by an error text for the second.
constexpr std::string_view kNotClean = "A bundled pack did not validate cleanly.";

// Goes into the format string below as an argument, so its braces stay single; only braces in the
// format string itself have to be doubled.
constexpr std::string_view kCover = R"({"angle": 90, "stops": [{"color": "#000000", "at": 0},
    {"color": "#FFFFFF", "at": 1}], "pattern": "grid", "accents": [], "intensity": 0.5, "vignette": 0.2, "seed": 1})";

// A small, valid pack by `author`; `components` replaces its one wallpaper.
std::string pack_json(std::string_view id, std::string_view author = "studio",
                      std::string_view components = R"([{"id": "wall", "type": "wallpaper", "platform": "shared",
        "target": "desktop", "artwork": {"angle": 90, "stops": [{"color": "#000000", "at": 0},
        {"color": "#FFFFFF", "at": 1}], "pattern": "grid", "accents": [], "intensity": 0.5, "vignette": 0.2,
        "seed": 1}}])",
                      std::string_view permissions = R"(["wallpaper"])", std::string_view size = "0") {
  // The id is passed twice, for the id and for the name. A size of 0, the default, stands for a
  // listing without a size, and seeding then measures the pack's folder instead.
  return fmt::format(
      R"({{"manifest": {{"schemaVersion": 1, "id": "{}", "name": "Pack {}", "version": "1.0.0",
        "description": "A test pack.", "author": {{"id": "{}", "name": "Studio"}}, "license": "Mine",
        "supportedPlatforms": ["windows"], "minimumAppVersion": "0.1.0", "artwork": {}, 
        "permissions": {}, "components": {}}},
        "listing": {{"downloadCount": 5, "sizeBytes": {}}}}})",
      id, id, author, kCover, permissions, components, size);
}

// Declares a single creator, "studio". A pack by another author is well-formed JSON but has no
// creator to belong to, which one test uses to make storing fail.
std::string document(const std::vector<std::string>& packs) {
  std::string text = R"({"creators": [{"id": "studio", "name": "Studio", "joinedAt": "2025-01-01T09:00:00.000Z"}],
                         "packs": [)";
  for (std::size_t i = 0; i < packs.size(); ++i) text += (i ? "," : "") + packs[i];
  return text + "]}";
}

class Seeding : public ::testing::Test {
 protected:
  // The limit of 100 is far above the three entries a test here expects at most, so the size
  // checks also catch unexpected extra entries.
  std::vector<LogEntry> log() { return recent_log_entries(test_.state().logger, 100); }

  // A load that fails for whatever reason reads as "<missing>", so a test can compare one string
  // whether or not the pack was stored.
  std::string state_of(std::string_view id) {
    auto record = load_pack_by_id(test_.state().db, id);
    return record ? std::string(validation_state_text(record->validation_state)) : "<missing>";
  }

  testing::TestState test_;
};

TEST_F(Seeding, BuiltinCatalogueSeedsEveryPackCleanly) {
  const SeedingSummary summary = seed_builtin_catalog(test_.state(), builtin_catalogue_document());
  EXPECT_EQ(summary.packs, 13u);
  EXPECT_EQ(summary.creators, 9u);
  EXPECT_TRUE(summary.notes.empty());

  const auto entries = log();
  // A single entry means that no pack left a note, since each note would be logged as an entry of
  // its own.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Info);
  EXPECT_EQ(entries[0].scope, LogScope::Startup);
  EXPECT_EQ(entries[0].message, "Seeded 13 packs from 9 creators.");

  auto records = load_all_packs(test_.state().db);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 13u);
  for (const PackRecord& record : *records) {
    SCOPED_TRACE(record.id);
    EXPECT_EQ(record.origin, PackOrigin::Bundled);
    EXPECT_EQ(record.validation_state, ValidationState::Valid);
    EXPECT_EQ(record.install_dir, (test_.paths().bundled / record.id).string());
    auto report = load_latest_validation_report(test_.state(), record.id);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->valid);
    EXPECT_TRUE(report->errors.empty());
    EXPECT_TRUE(report->warnings.empty());
  }
  // The cursor pack's listing gives no size, so its folder is measured.
  auto cursor_pack = load_pack_by_id(test_.state().db, "tamber-pack1");
  ASSERT_TRUE(cursor_pack);
  // Adds up the files in subfolders too, because the images lie below windows/ and the manifest at
  // the top. The folder must not change between seeding and this sum.
  std::uint64_t on_disk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(test_.paths().bundled / "tamber-pack1")) {
    if (entry.is_regular_file()) on_disk += entry.file_size();
  }
  EXPECT_EQ(cursor_pack->listing.size_bytes, on_disk);
  EXPECT_GT(on_disk, 0u);
}

TEST_F(Seeding, UnreadableCatalogueIsLoggedAndSeedsNothing) {
  // The text is valid JSON without the packs field. It is 16 characters long, and the missing
  // field is noticed at the closing brace, hence column 16 in the detail below.
  const SeedingSummary summary = seed_builtin_catalog(test_.state(), R"({"creators": []})");
  EXPECT_EQ(summary.packs, 0u);
  EXPECT_EQ(summary.creators, 0u);
  const auto entries = log();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_EQ(entries[0].message, "The bundled pack catalogue could not be read. This is a bug in Tamber.");
  EXPECT_EQ(entries[0].detail, "[internal] The bundled pack catalogue could not be read. This is a bug in Tamber. "
                               ":: missing field `packs` at line 1 column 16");
}

TEST_F(Seeding, CreatorThatCannotBeWrittenStopsBeforeAnyPack) {
  {
    // The trigger makes SQLite abort each insert into creators. The enclosing block gives the
    // connection back before seeding needs it.
    auto conn = test_.state().db.lock();
    ASSERT_TRUE(conn->execute("CREATE TRIGGER refuse BEFORE INSERT ON creators BEGIN SELECT RAISE(ABORT, 'no'); END"));
  }
  const SeedingSummary summary = seed_builtin_catalog(test_.state(), document({pack_json("one")}));
  EXPECT_EQ(summary.packs, 0u);
  const auto entries = log();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_EQ(entries[0].message, "The local application database could not be updated.");
  // Creators are written before packs are laid out, so a failure there must not leave even a
  // folder behind.
  EXPECT_FALSE(fs::exists(test_.paths().bundled / "one"));
}

TEST_F(Seeding, FailedPackIsNotCountedAndTheOthersGoOn) {
  // The manifest of "orbital-night" cannot be written, as when Windows refuses it.
  const BuiltinFileWriter refusing = [](const fs::path& path, std::string_view bytes) -> Result<WriteOutcome> {
    // Matches on the folder as well as the file name, since every pack has a manifest.json. Other
    // files go to the real writer.
    if (path.parent_path().filename() == "orbital-night" && path.filename() == "manifest.json") {
      return fail(app_error_from_io(FileErrorKind::Denied, "Access is denied. (os error 5)"));
    }
    return write_file_if_changed(path, bytes);
  };
  const SeedingSummary summary = seed_builtin_catalog(test_.state(), builtin_catalogue_document(), refusing);
  // One of the 13 packs is lost. The creator count stays at 9, because creators are stored apart
  // from the success of their packs.
  EXPECT_EQ(summary.packs, 12u);
  const auto entries = log();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, "Seeded 12 packs from 9 creators.");
  EXPECT_EQ(entries[1].level, LogLevel::Warn);
  EXPECT_EQ(entries[1].message, kNotClean);
  EXPECT_EQ(entries[1].detail, "orbital-night: Windows denied access to a file this operation needed.");
  EXPECT_EQ(state_of("orbital-night"), "<missing>");
  EXPECT_EQ(state_of("neon-terminal"), "valid");
}

TEST_F(Seeding, InvalidPackIsStoredCountedAndNamedWarningsOnlyAreQuiet) {
  // No components and no permissions: enough to be judged invalid, yet the pack is still stored.
  const std::string invalid = pack_json("broken", "studio", "[]", "[]");
  // Declares a permission no component needs: a warning, nothing worse.
  const std::string warned = pack_json("warned", "studio",
                                       R"([{"id": "wall", "type": "wallpaper", "platform": "shared",
        "target": "desktop", "artwork": {"angle": 0, "stops": [{"color": "#000", "at": 0}, {"color": "#fff", "at": 1}],
        "pattern": "rings", "accents": [], "intensity": 0, "vignette": 0, "seed": 2}}])",
                                       R"(["wallpaper", "accent"])");
  // The author is not in the document's creator list, so the database refuses the row and the pack
  // is not stored at all.
  const std::string stray = pack_json("stray", "nobody");
  const SeedingSummary summary = seed_builtin_catalog(test_.state(), document({invalid, warned, stray}));
  // Counts what was stored, not what is valid: "broken" and "warned" make 2, and "stray" is left
  // out.
  EXPECT_EQ(summary.packs, 2u);
  EXPECT_EQ(summary.creators, 1u);
  EXPECT_EQ(state_of("broken"), "invalid");
  EXPECT_EQ(state_of("warned"), "validWithWarnings");
  EXPECT_EQ(state_of("stray"), "<missing>");

  const auto entries = log();
  // The count line, then "broken" and "stray" in catalogue order. The pack with only a warning
  // adds no entry.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].message, "Seeded 2 packs from 1 creators.");
  EXPECT_EQ(entries[1].message, kNotClean);
  EXPECT_EQ(entries[1].detail, "broken");
  EXPECT_EQ(entries[2].message, kNotClean);
  EXPECT_EQ(entries[2].detail, "stray: The local application database could not be updated.");
}

TEST_F(Seeding, AddedFileStaysAndCountsTowardsAnUnlistedSize) {
  // Put in place before the first seeding, so the test shows both that the layout leaves foreign
  // files alone and that measuring the folder includes them.
  testing::write_file(test_.paths().bundled / "one" / "preview" / "cover.png", std::string(1000, 'x'));
  ASSERT_EQ(seed_builtin_catalog(test_.state(), document({pack_json("one")})).packs, 1u);
  auto record = load_pack_by_id(test_.state().db, "one");
  ASSERT_TRUE(record);
  const auto manifest_size = fs::file_size(test_.paths().bundled / "one" / "manifest.json");
  EXPECT_EQ(record->listing.size_bytes, 1000 + manifest_size);
  EXPECT_TRUE(fs::exists(test_.paths().bundled / "one" / "preview" / "cover.png"));
}

TEST_F(Seeding, EveryStartAddsAReportAndKeepsTheCountingColumns) {
  ASSERT_EQ(seed_builtin_catalog(test_.state(), document({pack_json("one")})).packs, 1u);
  {
    auto conn = test_.state().db.lock();
    // The listing in the document says 5, so a seeding that overwrote the column would bring back
    // 5 instead of leaving 40.
    ASSERT_TRUE(conn->execute("UPDATE packs SET download_count = 40 WHERE id = 'one'"));
  }
  ASSERT_EQ(seed_builtin_catalog(test_.state(), document({pack_json("one")})).packs, 1u);
  auto conn = test_.state().db.lock();
  auto statement = conn->prepare(
      "SELECT (SELECT COUNT(*) FROM validation_reports WHERE pack_id = 'one' AND subject = 'bundled seed'),"
      " (SELECT download_count FROM packs WHERE id = 'one')");
  ASSERT_TRUE(statement);
  ASSERT_TRUE(statement->step().value_or(false));
  // The fallback of -1 can match neither expected value, so a failed read cannot pass. Two reports
  // are expected, one from each seeding.
  EXPECT_EQ(statement->column_int64(0).value_or(-1), 2);
  EXPECT_EQ(statement->column_int64(1).value_or(-1), 40);
}

TEST_F(Seeding, SoundsFoundAsRecordedAreNotMadeAgain) {
  constexpr std::string_view kSounds = R"([{"id": "sounds", "type": "soundScheme", "platform": "windows",
      "target": "systemSounds", "sounds": [{"event": "notification", "source": "shared/sounds/notify.wav"}]}])";
  const std::string catalogue = document({pack_json("loud", "studio", kSounds, R"(["sound"])")});
  std::vector<std::string> offered;
  // Notes each file the seeding hands to the writer, whether or not it ends up written. The list
  // keeps growing over runs, so it is cleared before each one.
  const BuiltinFileWriter counting = [&](const fs::path& path, std::string_view bytes) {
    offered.push_back(path.filename().string());
    return write_file_if_changed(path, bytes);
  };
  const auto sounds_offered = [&] {
    return std::count_if(offered.begin(), offered.end(), [](const std::string& name) { return name.ends_with(".wav"); });
  };

  ASSERT_EQ(seed_builtin_catalog(test_.state(), catalogue, counting).packs, 1u);
  // The component names one sound, but a pack with a sound scheme gets the full set of five.
  EXPECT_EQ(sounds_offered(), 5);
  const fs::path notify = test_.paths().bundled / "loud/shared/sounds/notify.wav";
  const std::string made = testing::read_file(notify);

  // Nothing changed: the five files are checked against the record, not synthesised and compared.
  offered.clear();
  ASSERT_EQ(seed_builtin_catalog(test_.state(), catalogue, counting).packs, 1u);
  EXPECT_EQ(sounds_offered(), 0);
  // The manifest is offered at every start and left to the writer to compare; only the sounds are
  // skipped by means of the record.
  EXPECT_EQ(offered, std::vector<std::string>{"manifest.json"});

  // A file the user changed (same size, other bytes) is made again, and so is a lost record.
  std::string edited = made;
  // Byte 100 lies past the 44-byte WAV header, in the samples. XOR with a value other than zero is
  // certain to change it while the size stays the same, so a check by size alone would miss the
  // edit.
  edited[100] = static_cast<char>(edited[100] ^ 0x55);
  testing::write_file(notify, edited);
  offered.clear();
  ASSERT_EQ(seed_builtin_catalog(test_.state(), catalogue, counting).packs, 1u);
  // One altered file is enough for all five to be offered again.
  EXPECT_EQ(sounds_offered(), 5);
  EXPECT_EQ(testing::read_file(notify), made);

  // The files themselves are intact here. Without the record there is nothing to check them
  // against, so they are made again.
  fs::remove(builtin_sound_record_file(test_.paths().db));
  offered.clear();
  ASSERT_EQ(seed_builtin_catalog(test_.state(), catalogue, counting).packs, 1u);
  EXPECT_EQ(sounds_offered(), 5);
}

// At start-up the sounds of a new data folder are begun before the database
// opens; seeding writes those, in the table's order.
TEST_F(Seeding, SoundsBegunBeforeTheDatabaseOpensAreTheOnesWritten) {
  constexpr std::string_view kSounds = R"([{"id": "sounds", "type": "soundScheme", "platform": "windows",
      "target": "systemSounds", "sounds": [{"event": "notification", "source": "shared/sounds/notify.wav"}]}])";
  // The pack in the middle has no sounds, so "loud" is third in the catalogue but second among the
  // packs with sounds. Sounds matched by the wrong position would end up missing or in the wrong
  // folder.
  const std::string catalogue =
      document({pack_json("quiet", "studio", kSounds, R"(["sound"])"), pack_json("plain"),
                pack_json("loud", "studio", kSounds, R"(["sound"])")});
  // Needs only the path of the database file, not an open database. The result must stay alive
  // until the seeding call below has used it.
  BuiltinSeedingStart begun = begin_builtin_seeding(test_.paths().db, catalogue);
  ASSERT_EQ(seed_builtin_catalog(test_.state(), begun).packs, 3u);
  for (const std::string_view id : {"quiet", "loud"}) {
    const PackSounds expected = make_pack_sounds(id);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The sounds made for a pack and the table of sound files share one order, so index i gives
      // both the bytes and the path they belong to.
      const fs::path file = test_.paths().bundled / id / builtin_sound_files()[i].path;
      EXPECT_EQ(testing::read_file(file), expected[i]) << file;
    }
  }
}

}  // namespace
}  // namespace tamber
