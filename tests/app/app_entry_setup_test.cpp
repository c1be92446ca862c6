#include <chrono>
#include <map>
#include <set>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "app/dispatcher.h"
#include "core/read_file.h"
#include "creator/new_project.h"
#include "creator/project_save.h"
#include "manifest/manifest_writer.h"
#include "logging/app_logger.h"
#include "json/value.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "support/damaged_page.h"
#include "support/failing_file_reads.h"
#include "support/fake_host.h"
#include "support/pack_records.h"
#include "support/snapshot_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

class Setup : public ::testing::Test {
 protected:
  Result<SetupOutcome> run(std::shared_ptr<const FileReads> file_reads = nullptr) {
    return setup_application(
        [this](const char* name) -> std::optional<std::string> {
          if (std::string_view(name) == "TAMBER_DATA_DIR") return (dir_ / "data").string();
          return std::nullopt;
        },
        AppStateSeams{std::make_shared<ManualClock>(testing::test_start_time()), ids_,
                      std::make_unique<win32::SimulatedWin32>(), nullptr, std::move(file_reads)});
  }
  testing::TempDir dir_;
  // One sequence for all the starts of a test, as random ids would never repeat.
  std::shared_ptr<SequenceIdSource> ids_ = std::make_shared<SequenceIdSource>();
};

TEST_F(Setup, OpensTheStateAndLogsTheStartAndTheMode) {
  auto setup = run();
  ASSERT_TRUE(setup) << debug_string(setup.error());
  ASSERT_TRUE(setup->state);
  const auto entries = recent_log_entries(setup->state->logger, 10);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].message, "Tamber starting.");
  EXPECT_EQ(entries[0].scope, LogScope::Startup);
  EXPECT_EQ(entries[1].message, "Seeded 13 packs from 9 creators.");
  EXPECT_EQ(entries[1].scope, LogScope::Startup);
  EXPECT_EQ(entries[2].message,
            "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is "
            "modified.");
  EXPECT_TRUE(fs::exists(dir_ / "data/logs/lumekits-2026-12-13.jsonl"));
}

// An install killed after its capture began and before its snapshot row was
// stored leaves a folder no snapshot names; the next start removes it.
TEST_F(Setup, AStartRemovesTheFolderOfASnapshotThatWasNeverStored) {
  const fs::path snapshots = dir_ / "data/snapshots";
  std::string stored;
  {
    auto first = run();
    ASSERT_TRUE(first) << debug_string(first.error());
    stored = testing::store_snapshot(*first->state, testing::new_snapshot("p")).id;
  }
  testing::write_file(snapshots / stored / "previous-wallpaper.png", "kept");
  const std::string cut_off = "00000000-0000-4000-8000-00000000c0ff";
  testing::write_file(snapshots / cut_off / "previous-wallpaper.bmp", "half a pic");

  auto second = run();
  ASSERT_TRUE(second) << debug_string(second.error());
  EXPECT_FALSE(fs::exists(snapshots / cut_off));
  EXPECT_EQ(testing::read_file(snapshots / stored / "previous-wallpaper.png"), "kept");
}

// Every file under the built-in packs' folder with its modification time.
std::map<std::string, fs::file_time_type> builtin_files(const fs::path& bundled) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& entry : fs::recursive_directory_iterator(bundled)) {
    if (entry.is_regular_file()) files.emplace(fs::relative(entry.path(), bundled).generic_string(), entry.last_write_time());
  }
  return files;
}

TEST_F(Setup, FirstStartLaysOutEveryBuiltinPack) {
  auto setup = run();
  ASSERT_TRUE(setup) << debug_string(setup.error());
  const fs::path bundled = dir_ / "data/packs/bundled";
  const auto files = builtin_files(bundled);
  // Thirteen manifests, five sounds for each of the six packs with a sound
  // scheme, and the cursor pack's four images.
  EXPECT_EQ(files.size(), 13u + 6u * 5u + 4u);
  for (const char* pack : {"orbital-night", "neon-terminal", "moss-archive", "retro-circuit", "pixel-workshop",
                           "quiet-library"}) {
    SCOPED_TRACE(pack);
    EXPECT_EQ(fs::file_size(bundled / pack / "shared/sounds/startup.wav"), 97064u);
    EXPECT_EQ(fs::file_size(bundled / pack / "shared/sounds/menu.wav"), 14156u);
  }
  EXPECT_FALSE(fs::exists(bundled / "ember-grid/shared"));
  EXPECT_TRUE(fs::exists(bundled / "tamber-pack1/windows/cursors/hand.png"));
}

TEST_F(Setup, SecondStartRewritesNothingAndRestoresWhatTheUserChanged) {
  {
    auto first = run();
    ASSERT_TRUE(first) << debug_string(first.error());
  }
  const fs::path bundled = dir_ / "data/packs/bundled";
  // Date every file back, so a rewrite cannot hide inside the clock's resolution.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(72);
  for (const auto& [file, time] : builtin_files(bundled)) fs::last_write_time(bundled / file, long_ago);
  const auto before = builtin_files(bundled);
  const std::string manifest = testing::read_file(bundled / "moss-archive/manifest.json");
  const std::string hand = testing::read_file(bundled / "tamber-pack1/windows/cursors/hand.png");
  {
    auto second = run();
    ASSERT_TRUE(second) << debug_string(second.error());
  }
  EXPECT_EQ(builtin_files(bundled), before);

  testing::write_file(bundled / "moss-archive/manifest.json", "{\"edited\": true}");
  fs::remove(bundled / "tamber-pack1/windows/cursors/hand.png");
  fs::remove(bundled / "quiet-library/shared/sounds/error.wav");
  testing::write_file(bundled / "quiet-library/preview/mine.png", "added by the user");
  auto third = run();
  ASSERT_TRUE(third) << debug_string(third.error());
  EXPECT_EQ(testing::read_file(bundled / "moss-archive/manifest.json"), manifest);
  EXPECT_EQ(testing::read_file(bundled / "tamber-pack1/windows/cursors/hand.png"), hand);
  EXPECT_EQ(fs::file_size(bundled / "quiet-library/shared/sounds/error.wav"), 52964u);
  EXPECT_EQ(testing::read_file(bundled / "quiet-library/preview/mine.png"), "added by the user");
  const auto entries = recent_log_entries(third->state->logger, 10);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].message, "Seeded 13 packs from 9 creators.");
}

// Every entry under `root` with its size (for files) and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> tree_of(const fs::path& root) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    tree.emplace(fs::relative(entry.path(), root).generic_string(),
                 std::pair(entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()));
  }
  return tree;
}

// A second start on a folder in use stops before it touches anything there:
// the first one's temporary files and a snapshot it is still writing stay, and
// no folder, sound or log line is made.
TEST_F(Setup, ASecondStartOnAFolderInUseTouchesNothing) {
  auto first = run();
  ASSERT_TRUE(first) << debug_string(first.error());
  const fs::path data = dir_ / "data";
  testing::write_file(data / "temp/import-1/manifest.json", "being imported");
  const std::string being_written = "00000000-0000-4000-8000-00000000c0ff";
  testing::write_file(data / "snapshots" / being_written / "previous-wallpaper.bmp", "being written");
  testing::write_file(data / "sandbox/.windows-registry.json.tamber-a1B2c3", "being staged");
  fs::remove_all(data / "cache");
  // Nor does a lock file deleted and made again let it in.
  fs::remove(data / "tamber.lock");
  testing::write_file(data / "tamber.lock", "");
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(72);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    fs::last_write_time(entry.path(), long_ago);
  }
  const auto before = tree_of(data);

  {
    const auto second = run();
    EXPECT_EQ(second ? AppError{} : second.error(),
              with_error_hint(new_app_error(ErrorCode::Conflict, "Tamber is already running with the data folder " +
                                                                     data.string() + "."),
                              "Use the Tamber that is open, or close it before starting Tamber again."));
    EXPECT_EQ(tree_of(data), before);
  }

  // Once the first has gone, a start comes up and does its clean-ups.
  first = std::unexpected(AppError{});
  auto third = run();
  ASSERT_TRUE(third) << debug_string(third.error());
  third->abandoned_copies_sweep.join();
  EXPECT_FALSE(fs::exists(data / "temp/import-1"));
  EXPECT_FALSE(fs::exists(data / "snapshots" / being_written));
  EXPECT_FALSE(fs::exists(data / "sandbox/.windows-registry.json.tamber-a1B2c3"));
  EXPECT_TRUE(fs::is_directory(data / "cache"));
}

// A program killed between writing a file under its staged name and renaming
// it leaves the staged copy; the next start removes every one of them, in any
// folder, and nothing else. A save the database already holds is finished
// rather than removed.
TEST_F(Setup, AStartRemovesStagedCopiesLeftByAKilledProgramAndNothingElse) {
  const fs::path data = dir_ / "data";
  PackManifest saved;
  {
    auto first = run();
    ASSERT_TRUE(first) << debug_string(first.error());
    auto project = create_creator_project(*first->state, "Waiting Save");
    ASSERT_TRUE(project) << debug_string(project.error());
    saved = project->manifest;
    saved.description = "Saved, but not yet renamed into place.";
    ASSERT_TRUE(save_creator_project(*first->state, project->id, saved));
  }
  const fs::path project = data / "packs/created/waiting-save";
  const std::string waiting = read_whole_file(project / "manifest.json").value();
  fs::remove(project / "manifest.json");
  testing::write_file(project / ".manifest.json.tamber-w4IT3d", waiting);
  const std::vector<std::string> left = {
      "sandbox/wallpaper/.current.bmp.tamber-a1B2c3",
      "library/cursors/aurora/.arrow.png.tamber-ZZ09zz",
      "wallpapers/.restored-1.png.tamber-000000",
  };
  const std::vector<std::string> users = {
      "sandbox/wallpaper/x.bmp.backup",
      "library/cursors/aurora/notes.txt",
      "wallpapers/.manifest.json.backup",
  };
  for (const std::string& file : left) testing::write_file(data / file, "cut off");
  for (const std::string& file : users) testing::write_file(data / file, "the user's");

  auto second = run();
  ASSERT_TRUE(second) << debug_string(second.error());
  second->abandoned_copies_sweep.join();
  for (const std::string& file : left) EXPECT_FALSE(fs::exists(data / file)) << file;
  for (const std::string& file : users) EXPECT_EQ(testing::read_file(data / file), "the user's") << file;
  EXPECT_EQ(read_whole_file(project / "manifest.json").value_or(""), serialize_pack_manifest_pretty(saved));
  EXPECT_FALSE(fs::exists(project / ".manifest.json.tamber-w4IT3d"));
}

// A waiting save whose file cannot be read may be one the database holds:
// neither the start's settling of saves nor its sweep of staged copies may
// remove it. A later start that reads it puts it in place.
TEST_F(Setup, AStartKeepsAWaitingSaveItCannotReadAndALaterStartFinishesIt) {
  const fs::path data = dir_ / "data";
  const fs::path project = data / "packs/created/unread-save";
  PackManifest saved;
  {
    auto first = run();
    ASSERT_TRUE(first) << debug_string(first.error());
    auto created = create_creator_project(*first->state, "Unread Save");
    ASSERT_TRUE(created) << debug_string(created.error());
    saved = created->manifest;
    saved.description = "Saved, but not yet renamed into place.";
    ASSERT_TRUE(save_creator_project(*first->state, created->id, saved));
  }
  const std::string waiting = read_whole_file(project / "manifest.json").value();
  PackManifest old = saved;
  old.description = "Before the save.";
  const std::string old_file = serialize_pack_manifest_pretty(old);
  testing::write_file(project / ".manifest.json.tamber-w4IT3d", waiting);
  testing::write_file(project / "manifest.json", old_file);

  {
    auto reads = std::make_shared<testing::FailingFileReads>();
    reads->fail_after(100);
    auto failing = run(reads);
    ASSERT_TRUE(failing) << debug_string(failing.error());
    failing->abandoned_copies_sweep.join();
    EXPECT_EQ(testing::read_file(project / ".manifest.json.tamber-w4IT3d"), waiting);
    EXPECT_EQ(testing::read_file(project / "manifest.json"), old_file);
  }

  auto later = run();
  ASSERT_TRUE(later) << debug_string(later.error());
  later->abandoned_copies_sweep.join();
  EXPECT_EQ(testing::read_file(project / "manifest.json"), waiting);
  EXPECT_FALSE(fs::exists(project / ".manifest.json.tamber-w4IT3d"));
}

TEST_F(Setup, DatabaseThatIsATextFileStopsTheStartBeforeAnyLog) {
  testing::write_file(dir_ / "data/db/lumekits.sqlite3", "my notes\n");
  auto setup = run();
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error().code, ErrorCode::Database);
  EXPECT_EQ(setup.error().message, "The local application database could not be updated.");
  EXPECT_TRUE(fs::is_empty(dir_ / "data/logs"));
}

// A damaged page in the middle of `packs`, as a failing disk leaves one: the
// program still starts, and the catalogue commands answer the packs stored
// before it, never the database error.
TEST_F(Setup, ACatalogueWithADamagedPageAnswersThePacksStoredBeforeIt) {
  using Json = nlohmann::json;
  FakeHost host;
  const CommandTable table = build_command_table();
  const auto answer = [&](AppState& state, std::string command, Json arguments = Json::object()) {
    CommandContext context(&state, host.services());
    const CommandReply reply =
        dispatch_or_refuse(table, CommandCall{std::move(command), CommandArguments::from_json(std::move(arguments))},
                           context);
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
    return parse_json_value(reply.json).value_or(Json());
  };

  testing::PacksLeafPage leaf;
  std::map<std::string, Json> categories_of;  // every pack's categories, as stored
  {
    auto first = run();
    ASSERT_TRUE(first) << debug_string(first.error());
    // Enough packs after the 13 built-in ones for `packs` to span many leaf pages.
    for (int i = 0; i < 80; ++i) {
      PackRecord record = testing::pack_record("pack-" + std::to_string(i));
      record.listing.categories = {"category-" + std::to_string(i)};
      testing::store_pack(*first->state, record);
    }
    for (const Json& summary : answer(*first->state, "catalog_search", {{"query", Json::object()}})) {
      categories_of[summary.at("id").get<std::string>()] = summary.at("categories");
    }
    auto conn = first->state->db.lock();
    leaf = testing::middle_leaf_page_of_packs(*conn);
  }
  ASSERT_EQ(categories_of.size(), 93u);
  // The built-in packs come first, and some of the others after them.
  ASSERT_GT(leaf.ids_before.size(), 13u);
  ASSERT_GT(leaf.rows_from, 0u);
  testing::overwrite_page_start(dir_ / "data/db/lumekits.sqlite3", leaf);

  auto second = run();
  ASSERT_TRUE(second) << debug_string(second.error());
  AppState& state = *second->state;
  std::vector<std::string> found;
  for (const Json& summary : answer(state, "catalog_search", {{"query", Json::object()}})) {
    found.push_back(summary.at("id").get<std::string>());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> before = leaf.ids_before;
  std::sort(before.begin(), before.end());
  EXPECT_EQ(found, before);

  EXPECT_EQ(answer(state, "catalog_discover").at("totalPacks"), before.size());
  std::set<std::string> categories;
  for (const std::string& id : before) {
    for (const Json& category : categories_of.at(id)) categories.insert(category.get<std::string>());
  }
  EXPECT_EQ(answer(state, "catalog_categories"), Json(std::vector<std::string>(categories.begin(), categories.end())));

  std::vector<LogEntry> warnings = recent_log_entries(state.logger, 50);
  std::erase_if(warnings, [](const LogEntry& entry) { return entry.level != LogLevel::Warn; });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].scope, LogScope::Database);
  EXPECT_EQ(warnings[0].message,
            fmt::format("Reading the catalogue failed after row {} of the packs table: {} packs were read, and the "
                        "rows after it are left out of the catalogue.",
                        before.size(), before.size()));
}

}  // namespace
}  // namespace tamber
