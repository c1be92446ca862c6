/*
 * Opens the whole application state over a temporary data folder and checks what a start leaves
 * behind: a migrated database file, the logger's verbose flag, tidied temp and log folders, or an
 * error when the database cannot be used. The fixture makes the folders in SetUp, so a test that
 * needs a broken layout damages it before calling open(). A second open() in one test stands for a
 * restart: the paths and the clock stay, while the id source and the simulated Win32 are new.
 */
#include "state/app_state.h"

#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
#include "state/settings.h"
#include "store/migrations.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

class AppStateOpening : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(create_app_folders(paths_)); }

  Result<std::unique_ptr<AppState>> open() {
    return open_app_state(paths_, AppStateSeams{clock_, std::make_shared<SequenceIdSource>(),
                                                std::make_unique<win32::SimulatedWin32>(), nullptr, nullptr});
  }

  // Declared before paths_, which is built from it; the other order would read a folder that is
  // not constructed yet.
  testing::TempDir dir_;
  AppPaths paths_ = AppPaths::under(dir_ / "data");
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(testing::test_start_time());
};

TEST_F(AppStateOpening, FirstStartMigratesAndWritesNoLog) {
  auto state = open();
  ASSERT_TRUE(state) << debug_string(state.error());
  EXPECT_TRUE(fs::exists(paths_.db / "lumekits.sqlite3"));
  {
    auto db = (*state)->db.lock();
    EXPECT_EQ(read_schema_version(*db), 2u);
  }
  EXPECT_FALSE((*state)->logger.verbose());
  EXPECT_TRUE(recent_log_entries((*state)->logger, 10).empty());
  EXPECT_TRUE(fs::is_empty(paths_.logs));
  EXPECT_EQ((*state)->platform->platform_kind(), Platform::Windows);
}

TEST_F(AppStateOpening, SecondStartKeepsSettingsAndSetsTheVerboseFlag) {
  {
    auto first = open();
    ASSERT_TRUE(first);
    AppSettings settings;
    settings.verbose_logging = true;
    ASSERT_TRUE(save_settings(**first, settings));
  }
  // The first state ended with its scope, so the flag can reach this logger only through what
  // save_settings stored in the data folder.
  auto second = open();
  ASSERT_TRUE(second);
  EXPECT_TRUE((*second)->logger.verbose());
}

TEST_F(AppStateOpening, TidiesTempAndOldLogs) {
  testing::write_file(paths_.temp / "import-1/manifest.json", "{}");
  testing::write_file(paths_.temp / "plain.txt", "stays");
  // These two logs lie one day apart on either side of the age limit, counted from
  // test_start_time(): the 28th goes and the 29th stays. In temp, the import folder goes but the
  // loose file stays.
  testing::write_file(paths_.logs / "lumekits-2026-11-28.jsonl", "{}\n");
  testing::write_file(paths_.logs / "lumekits-2026-11-29.jsonl", "{}\n");
  ASSERT_TRUE(open());
  EXPECT_FALSE(fs::exists(paths_.temp / "import-1"));
  EXPECT_TRUE(fs::exists(paths_.temp / "plain.txt"));
  EXPECT_FALSE(fs::exists(paths_.logs / "lumekits-2026-11-28.jsonl"));
  EXPECT_TRUE(fs::exists(paths_.logs / "lumekits-2026-11-29.jsonl"));
}

TEST_F(AppStateOpening, MissingDbFolderIsMadeAgain) {
  fs::remove_all(paths_.db);
  ASSERT_TRUE(open());
  EXPECT_TRUE(fs::exists(paths_.db / "lumekits.sqlite3"));
}

TEST_F(AppStateOpening, FileInPlaceOfTheDbFolderFailsAsExisting) {
  fs::remove_all(paths_.db);
  testing::write_file(paths_.db, "a file in the way");
  auto state = open();
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(state.error().message, "A file this operation created already exists.");
}

TEST_F(AppStateOpening, TextFileAsDatabaseFailsAndTouchesNothing) {
  testing::write_file(paths_.db / "lumekits.sqlite3", "not a database, just notes\n");
  testing::write_file(paths_.temp / "import-1/manifest.json", "{}");
  // A start that got as far as tidying would remove this old log and the import folder. Both
  // survive, so the database has to open before any tidying is done.
  testing::write_file(paths_.logs / "lumekits-2020-01-01.jsonl", "{}\n");
  auto state = open();
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().code, ErrorCode::Database);
  EXPECT_EQ(state.error().message, "The local application database could not be updated.");
  EXPECT_EQ(state.error().log_detail,
            "file is not a database (code 26) in the database file " + (paths_.db / "lumekits.sqlite3").string());
  EXPECT_TRUE(fs::exists(paths_.temp / "import-1/manifest.json"));
  EXPECT_TRUE(fs::exists(paths_.logs / "lumekits-2020-01-01.jsonl"));
}

TEST_F(AppStateOpening, UnreadableSettingsTableStopsTheStart) {
  {
    auto state = open();
    ASSERT_TRUE(state);
    auto db = (*state)->db.lock();
    // The version record is left alone, so the next start finds nothing to migrate and fails on
    // reading the settings. It must report that instead of going on with defaults.
    ASSERT_TRUE(db->execute("DROP TABLE app_settings; CREATE TABLE app_settings (other TEXT)"));
  }
  auto state = open();
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().code, ErrorCode::Database);
}

}  // namespace
}  // namespace tamber
