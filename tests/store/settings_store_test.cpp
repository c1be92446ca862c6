/*
 * Checks how application settings pass between AppSettings and the app_settings table, where a row
 * holds a key and its value as JSON text. put() plants raw rows, rows() reads the raw text back,
 * and loaded() goes through load_settings. The loading tests plant rows and compare the result
 * with the defaults; the saving tests call save_settings, then look at the rows, the returned
 * record and the logger's verbose flag. The helpers take the database lock themselves, so a test
 * that locks it directly ends that scope before calling them.
 */
#include "state/settings.h"
#include "store/settings_store.h"

#include <gtest/gtest.h>

#include "state/app_state.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// Compared as text, so the order of the keys and the form of the numbers (1.0, not 1) count as
// well as the values.
constexpr std::string_view kDefaultsJson =
    "{\"launchOnStartup\":false,\"automaticUpdates\":false,\"confirmBeforeApplying\":true,\"theme\":\"midnight\","
    "\"uiScale\":1.0,\"reducedMotion\":false,\"packAccentInApp\":true,\"downloadDirectory\":null,"
    "\"packStorageDirectory\":null,\"sandboxMode\":true,\"allowSystemChanges\":false,\"automaticSnapshots\":true,"
    "\"rollbackOnFailure\":true,\"snapshotLimit\":20,\"defaultSort\":\"trending\",\"verboseLogging\":false}";

std::string settings_json(const AppSettings& settings) {
  std::string text;
  JsonWriter writer(text);
  write_app_settings_json(writer, settings);
  return text;
}

class SettingsStore : public ::testing::Test {
 protected:
  // Bypasses save_settings, so a row can hold text of the wrong type or no JSON at all. An
  // existing row of the same key is replaced.
  void put(std::string_view key, std::string_view value_json) {
    auto db = test_.state().db.lock();
    auto statement = db->prepare("INSERT OR REPLACE INTO app_settings (key, value_json) VALUES (?1, ?2)");
    ASSERT_TRUE(statement && statement->bind_all(key, value_json).run());
  }
  std::map<std::string, std::string> rows() {
    auto db = test_.state().db.lock();
    auto statement = db->prepare("SELECT key, value_json FROM app_settings");
    std::map<std::string, std::string> out;
    while (statement->step().value()) out[statement->column_text(0).value()] = statement->column_text(1).value();
    return out;
  }
  // A failed load is recorded without ending the test, and the defaults stand in for the missing
  // record.
  AppSettings loaded() {
    auto settings = load_settings(test_.state());
    EXPECT_TRUE(settings);
    return settings.value_or(AppSettings{});
  }

  testing::TestState test_;
};

TEST_F(SettingsStore, EmptyTableGivesTheDefaultsAndWritesNothing) {
  EXPECT_EQ(settings_json(loaded()), kDefaultsJson);
  EXPECT_TRUE(rows().empty());
}

// Values of the right type but out of range are pulled to the nearest bound: uiScale to 0.85 to
// 1.4, snapshotLimit to 1 to 200.
TEST_F(SettingsStore, StoredValuesAreSanitisedOnLoad) {
  struct Case {
    const char* key;
    const char* stored;
    float scale;
    std::uint32_t limit;
    const char* theme;
  };
  // The scale "2" is a JSON integer and still loads as a number, giving 1.4 after clamping.
  constexpr Case kCases[] = {
      {"uiScale", "2", 1.4f, 20, "midnight"},
      {"uiScale", "0.5", 0.85f, 20, "midnight"},
      {"uiScale", "1", 1.0f, 20, "midnight"},
      {"snapshotLimit", "0", 1.0f, 1, "midnight"},
      {"snapshotLimit", "500", 1.0f, 200, "midnight"},
      {"theme", "\"Midnight\"", 1.0f, 20, "midnight"},
      {"theme", "\"carbon\"", 1.0f, 20, "carbon"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.key << "=" << c.stored);
    put(c.key, c.stored);
    const AppSettings settings = loaded();
    EXPECT_EQ(settings.ui_scale, c.scale);
    EXPECT_EQ(settings.snapshot_limit, c.limit);
    EXPECT_EQ(settings.theme, c.theme);
    // Without the delete, a uiScale row would carry over into the snapshotLimit cases. The lock
    // ends with the iteration, before put() takes it again.
    auto db = test_.state().db.lock();
    ASSERT_TRUE(db->execute("DELETE FROM app_settings"));
  }
}

// Unlike 500, which is clamped, these values cannot be a 32-bit unsigned count at all: 4294967296
// is 2^32, one past the largest. The valid theme and allowSystemChanges rows are dropped with the
// bad one.
TEST_F(SettingsStore, OneValueOfTheWrongTypeMakesTheWholeRecordDefault) {
  for (const char* stored : {"-3", "2.5", "4294967296", "null", "\"20\""}) {
    SCOPED_TRACE(stored);
    put("theme", "\"carbon\"");
    put("allowSystemChanges", "true");
    put("snapshotLimit", stored);
    EXPECT_EQ(settings_json(loaded()), kDefaultsJson);
    // The reset is visible in the log: the next save writes the defaults over every stored value.
    const auto entries = recent_log_entries(test_.state().logger, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Warn);
    EXPECT_EQ(entries[0].scope, LogScope::Database);
    EXPECT_EQ(entries[0].message,
              "A stored setting has the wrong type, so every setting is at its default until the next save.");
    EXPECT_EQ(entries[0].detail, std::string("snapshotLimit = ") + stored);
  }
}

TEST_F(SettingsStore, ReadableSettingsLogNothing) {
  put("theme", "\"carbon\"");
  // A key that is no setting is ignored without a log entry, whatever its type.
  put("theme2", "12");
  loaded();
  EXPECT_TRUE(recent_log_entries(test_.state().logger, 10).empty());
}

// Text that does not parse costs one setting, where a parsed value of the wrong type costs them
// all; the 42 beside it survives.
TEST_F(SettingsStore, RowThatIsNotJsonTakesOnlyItsOwnDefault) {
  put("theme", "carbon");  // not valid JSON: the quotation marks are missing
  put("snapshotLimit", "42");
  put("somethingElse", "{\"ignored\":true}");
  const AppSettings settings = loaded();
  EXPECT_EQ(settings.theme, "midnight");
  EXPECT_EQ(settings.snapshot_limit, 42u);
}

TEST_F(SettingsStore, UnreadableColumnIsADatabaseError) {
  put("theme", "\"carbon\"");
  {
    auto db = test_.state().db.lock();
    // A blob instead of text makes the column itself unreadable, which load_settings reports as an
    // error and load_settings_or_default answers with the defaults.
    ASSERT_TRUE(db->execute("UPDATE app_settings SET value_json = x'22'"));
  }
  auto settings = load_settings(test_.state());
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error().code, ErrorCode::Database);
  EXPECT_EQ(settings.error().message, "The local application database could not be updated.");
  EXPECT_EQ(settings_json(load_settings_or_default(test_.state())), kDefaultsJson);
}

TEST_F(SettingsStore, SaveWritesEveryKeyInItsStoredForm) {
  auto settings = app_settings_from_json(nlohmann::json{
      {"uiScale", 0.85}, {"downloadDirectory", "C:\\Users\\me\\\"Exports\""}, {"verboseLogging", true}});
  ASSERT_TRUE(settings);
  const auto saved = save_settings(test_.state(), *settings);
  ASSERT_TRUE(saved);
  const auto stored = rows();
  // Three keys were given, yet a row is written for each of the 16 settings.
  ASSERT_EQ(stored.size(), 16u);
  // The scale is held as a float, so 0.85 becomes the nearest float and is written with the digits
  // of its double value.
  EXPECT_EQ(stored.at("uiScale"), "0.8500000238418579");
  EXPECT_EQ(stored.at("snapshotLimit"), "20");
  // JSON escaping doubles each backslash and puts one before each quotation mark; the C++ literal
  // escapes that text once more.
  EXPECT_EQ(stored.at("downloadDirectory"), "\"C:\\\\Users\\\\me\\\\\\\"Exports\\\"\"");
  // An unset folder is stored as the text null, not left out.
  EXPECT_EQ(stored.at("packStorageDirectory"), "null");
  EXPECT_EQ(stored.at("theme"), "\"midnight\"");
  EXPECT_TRUE(test_.state().logger.verbose());
  EXPECT_EQ(loaded(), *saved);
}

TEST_F(SettingsStore, SaveClampsAndAnswersWhatItStored) {
  AppSettings settings;
  settings.ui_scale = 3.0f;
  settings.snapshot_limit = 0;
  const auto saved = save_settings(test_.state(), settings);
  ASSERT_TRUE(saved);
  // The returned record carries the clamped values, so a caller can show what was stored without
  // loading again.
  EXPECT_EQ(saved->ui_scale, 1.4f);
  EXPECT_EQ(saved->snapshot_limit, 1u);
  EXPECT_EQ(rows().at("uiScale"), "1.399999976158142");
  EXPECT_EQ(rows().at("snapshotLimit"), "1");
}

TEST_F(SettingsStore, FailedSaveLeavesTheTableAndTheFlag) {
  // The first save creates the rows. The trigger below fires on updates, so it needs them to exist
  // when the second save runs.
  ASSERT_TRUE(save_settings(test_.state(), AppSettings{}));
  {
    auto db = test_.state().db.lock();
    // A trigger that refuses one key stands in for a write the engine refuses.
    ASSERT_TRUE(db->execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON app_settings WHEN NEW.key = 'verboseLogging' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  AppSettings changed;
  changed.theme = "carbon";
  changed.verbose_logging = true;
  auto saved = save_settings(test_.state(), changed);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().code, ErrorCode::Database);
  EXPECT_EQ(rows().at("theme"), "\"midnight\"");  // "theme" was written before the refusal, and rolled back
  // The logger's flag must not run ahead of the table: a refused save leaves it as it was.
  EXPECT_FALSE(test_.state().logger.verbose());
}

TEST_F(SettingsStore, ModeNoticeFollowsTheStoredSettings) {
  EXPECT_EQ(describe_system_changes_mode(test_.state()),
            "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is "
            "modified.");
  AppSettings settings;
  // Both flags move away from their defaults here, since a fresh state has sandboxMode on and
  // allowSystemChanges off.
  settings.allow_system_changes = true;
  settings.sandbox_mode = false;
  ASSERT_TRUE(save_settings(test_.state(), settings));
  EXPECT_EQ(describe_system_changes_mode(test_.state()),
            "System changes are enabled. Applying a pack will change your Windows desktop wallpaper.");
}

}  // namespace
}  // namespace tamber
