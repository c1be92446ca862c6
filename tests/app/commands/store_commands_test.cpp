/*
 * Runs the settings, bootstrap, log, storage and folder commands through the command table and
 * checks both the JSON they answer and what they leave in the database or on disk. Tests use
 * `call` where the outcome or the raw text matters, and `answer` where the parsed JSON is enough.
 * What a command will meet is set up before it runs: rows in the database, files under the test's
 * own paths, a queued dialog answer on `host_`. The database lock is taken only between or after
 * commands, in a scope of its own or at the end of a test.
 */
#include "app/commands/store_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/dispatcher.h"
#include "json/value.h"
#include "logging/app_logger.h"
#include "store/settings_store.h"
#include "support/command_fixture.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Expected for each combination of the two mode switches except system changes allowed with the
// sandbox off.
constexpr std::string_view kSafeNotice =
    "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is modified.";
constexpr std::string_view kEnabledNotice =
    "System changes are enabled. Applying a pack will change your Windows desktop wallpaper.";

// Adds a way to plant rows in the settings table without going through `settings_save`, whose type
// checks would refuse some of the values needed here.
class StoreCommands : public testing::CommandTest {
 protected:
  // `value_json` is JSON text, so a number is passed as `2.5` and a string would need its own
  // quotes. A second call for the same key replaces the value. The lock ends with the function, so
  // the command that follows can have the database.
  void put_setting(std::string_view key, std::string_view value_json) {
    auto db = test_.state().db.lock();
    auto statement = db->prepare(
        "INSERT INTO app_settings (key, value_json) VALUES (?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json");
    // A failed prepare stops at the `&&` and is never dereferenced. ASSERT returns from this
    // helper only; the calling test runs on, marked as failed.
    ASSERT_TRUE(statement && statement->bind_all(key, value_json).run());
  }
};

// Compared as text because the parsed form would hide two things: nlohmann's object sorts its
// keys, and it holds 1.0 and 1 to be equal.
TEST_F(StoreCommands, SettingsGetAnswersTheSixteenDefaultsInOrder) {
  const CommandReply reply = call("settings_get");
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved);
  EXPECT_EQ(reply.json,
            "{\"launchOnStartup\":false,\"automaticUpdates\":false,\"confirmBeforeApplying\":true,"
            "\"theme\":\"midnight\",\"uiScale\":1.0,\"reducedMotion\":false,\"packAccentInApp\":true,"
            "\"downloadDirectory\":null,\"packStorageDirectory\":null,\"sandboxMode\":true,"
            "\"allowSystemChanges\":false,\"automaticSnapshots\":true,\"rollbackOnFailure\":true,"
            "\"snapshotLimit\":20,\"defaultSort\":\"trending\",\"verboseLogging\":false}");
}

// Out-of-range numbers are moved to the nearest limit and not refused: a `uiScale` of 3 becomes
// 1.4 and a `snapshotLimit` of 0 becomes 1.
TEST_F(StoreCommands, SettingsSaveClampsAndDropsUnknownKeys) {
  const CommandReply reply =
      call("settings_save", Json{{"settings", {{"uiScale", 3}, {"snapshotLimit", 0}, {"favouriteColour", "teal"}}}});
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  const Json saved = parse_json_value(reply.json).value();
  EXPECT_EQ(saved["uiScale"], 1.4);
  EXPECT_EQ(saved["snapshotLimit"], 1);
  EXPECT_FALSE(saved.contains("favouriteColour"));
  // The comma pins the end of the number. A 32-bit 1.4 widened to double before printing would
  // read 1.399999976158142.
  EXPECT_NE(reply.json.find("\"uiScale\":1.4,"), std::string::npos);  // the 32-bit form
  EXPECT_EQ(answer("settings_get"), saved);
  auto db = test_.state().db.lock();
  // Looks in the table itself, since a stored unknown key could also go unnoticed if reading
  // merely skipped it.
  auto count = db->prepare("SELECT COUNT(*) FROM app_settings WHERE key = 'favouriteColour'");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->column_int64(0).value(), 0);
}

// A missing field is no error: each one left out takes its default, so an empty object is a
// complete, valid input.
TEST_F(StoreCommands, SettingsSaveWithAnEmptyObjectStoresTheDefaults) {
  const Json saved = answer("settings_save", Json{{"settings", Json::object()}});
  EXPECT_EQ(saved, answer("settings_get"));
  EXPECT_EQ(saved["theme"], "midnight");
}

// In contrast to numbers out of range, a value of the wrong type or a missing `settings` argument
// rejects the whole call. The refusal is a plain JSON string, not an object with a code.
TEST_F(StoreCommands, SettingsSaveRefusesWrongTypesBeforeWriting) {
  struct Case {
    const char* name;
    Json arguments;
    const char* refusal;
  };
  const Case kCases[] = {
      {"bool as text", Json{{"settings", {{"sandboxMode", "no"}}}},
       "invalid args `settings` for command `settings_save`: invalid type: string \"no\", expected a boolean"},
      {"missing argument", Json::object(),
       "invalid args `settings` for command `settings_save`: command settings_save missing required key settings"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandReply reply = call("settings_save", c.arguments);
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    EXPECT_EQ(parse_json_value(reply.json).value(), Json(c.refusal));
  }
  auto db = test_.state().db.lock();
  // Counts the whole table once for both cases. Zero also shows that the defaults are not written
  // to a new database; they exist only in the answers until something is saved.
  auto count = db->prepare("SELECT COUNT(*) FROM app_settings");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->column_int64(0).value(), 0);
}

// The first two rows are well formed and would by themselves enable system changes. The fraction
// in `snapshotLimit` discards them too, so a damaged record falls back to the safe mode. Were only
// the bad field replaced, `allowSystemChanges` would still read true here.
TEST_F(StoreCommands, StoredValueOfTheWrongTypeMakesTheWholeRecordDefault) {
  put_setting("allowSystemChanges", "true");
  put_setting("sandboxMode", "false");
  put_setting("snapshotLimit", "2.5");
  const Json settings = answer("settings_get");
  EXPECT_EQ(settings["allowSystemChanges"], false);
  EXPECT_EQ(settings["snapshotLimit"], 20);
  const Json bootstrap = answer("app_bootstrap");
  EXPECT_EQ(bootstrap["sandboxed"], true);
  EXPECT_EQ(bootstrap["modeNotice"], kSafeNotice);
}

// Covers all four combinations: `sandboxed` is false only when changes are allowed and the sandbox
// is off. Either switch alone is enough to keep the safe mode.
TEST_F(StoreCommands, BootstrapAnswersTheModeNoticeOfTheSettings) {
  struct Case {
    bool allow, sandbox;
    bool sandboxed;
    std::string_view notice;
  };
  const Case kCases[] = {
      {false, true, true, kSafeNotice},
      {true, true, true, kSafeNotice},
      {false, false, true, kSafeNotice},
      {true, false, false, kEnabledNotice},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "allow " << c.allow << " sandbox " << c.sandbox);
    answer("settings_save", Json{{"settings", {{"allowSystemChanges", c.allow}, {"sandboxMode", c.sandbox}}}});
    const Json bootstrap = answer("app_bootstrap");
    EXPECT_EQ(bootstrap["sandboxed"], c.sandboxed);
    EXPECT_EQ(bootstrap["modeNotice"], c.notice);
    // The stored switch is reported as saved even where the sandbox overrides it: in the second
    // row `allowSystemChanges` is true while `sandboxed` is true as well.
    EXPECT_EQ(bootstrap["settings"]["allowSystemChanges"], c.allow);
  }
}

TEST_F(StoreCommands, BootstrapDescribesTheApplication) {
  // One unusable measure discards both: with a width of 0 the answer is 1920 by 1080, and the
  // valid height of 900 is not kept beside a default width.
  test_.win32().set_screen_metrics(0, 900);
  const CommandReply reply = call("app_bootstrap");
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved);
  // A prefix of the raw text fixes the order of the leading keys and stops before the notes, whose
  // content is not checked here.
  EXPECT_TRUE(reply.json.starts_with(
      "{\"appVersion\":\"1.0.1\",\"platform\":\"windows\",\"environment\":{\"platform\":\"windows\","
      "\"label\":\"Windows\",\"available\":true,\"notes\":["));
  const Json bootstrap = parse_json_value(reply.json).value();
  EXPECT_EQ(bootstrap["environment"]["displayWidth"], 1920);
  EXPECT_EQ(bootstrap["environment"]["displayHeight"], 1080);
  const Json& matrix = bootstrap["capabilityMatrix"];
  ASSERT_EQ(matrix.size(), 12u);
  // This comparison takes no account of key order, as both sides are parsed objects.
  EXPECT_EQ(matrix[0], (Json{{"componentType", "wallpaper"},
                             {"label", "Desktop wallpaper"},
                             {"support", "systemApply"},
                             {"explanation", "Desktop wallpaper is applied to Windows."}}));
  EXPECT_EQ(matrix[1]["support"], "previewOnly");
  EXPECT_EQ(matrix[11]["explanation"],
            "Preview supported, system application coming later. Window appearance is shown in preview and listed "
            "in installation plans, but is not written to Windows.");
  EXPECT_EQ(bootstrap["storage"]["totalDisplay"], "0 B");
  // The key order of the whole answer.
  const auto keys_at = [&](std::string_view key) { return reply.json.find("\"" + std::string(key) + "\":"); };
  // The quotes and colon in the search text make it match a key and not a word inside a notice.
  // Positions come from the raw reply because the parsed object no longer has the order.
  EXPECT_LT(keys_at("capabilityMatrix"), keys_at("settings"));
  EXPECT_LT(keys_at("sandboxed"), keys_at("modeNotice"));
  EXPECT_LT(keys_at("modeNotice"), keys_at("storage"));
}

// The limit counts back from the newest entry, while the answer runs from oldest to newest. With
// 350 entries and the default of 200, the first one answered is 350 - 200 + 1 = 151 and the last
// is 350.
TEST_F(StoreCommands, LogsRecentHonoursTheLimit) {
  for (int i = 1; i <= 350; ++i) log_info(test_.state().logger, LogScope::Install, std::to_string(i));
  struct Case {
    Json arguments;
    std::size_t count;
    const char* first;
  };
  // An absent limit and a null one both mean 200, whereas 0 is taken literally and gives an empty
  // list. A limit beyond what is held gives all 350, which also shows that nothing else was logged
  // before the loop.
  const Case kCases[] = {
      {Json::object(), 200, "151"},
      {Json{{"limit", nullptr}}, 200, "151"},
      {Json{{"limit", 0}}, 0, ""},
      {Json{{"limit", 1}}, 1, "350"},
      {Json{{"limit", 1000}}, 350, "1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.dump());
    const Json entries = answer("logs_recent", c.arguments);
    ASSERT_EQ(entries.size(), c.count);
    // `front()` and `back()` are undefined on an empty array, so the case with limit 0 ends at the
    // size check.
    if (c.count > 0) {
      EXPECT_EQ(entries.front()["message"], c.first);
      EXPECT_EQ(entries.back()["message"], "350");
      EXPECT_EQ(entries.front()["scope"], "install");
      // An entry without detail leaves the key out and does not carry a null.
      EXPECT_FALSE(entries.front().contains("detail"));
    }
  }
  // Bad limits are refused, neither clamped to 0 nor rounded nor read out of text.
  for (const Json& limit : {Json(-1), Json(2.5), Json("10")}) {
    SCOPED_TRACE(limit.dump());
    EXPECT_EQ(call("logs_recent", Json{{"limit", limit}}).outcome, CommandReply::Outcome::Rejected);
  }
}

// The files are written out of order, so the expected text can only come from sorting by name: the
// 11th, the 12th, then `misc`. The extension must be exactly `.jsonl` in lower case.
TEST_F(StoreCommands, LogsExportJoinsDailyFilesInDateOrder) {
  const fs::path logs = test_.paths().logs;
  testing::write_file(logs / "lumekits-2026-12-12.jsonl", "{\"day\":12}\n");
  testing::write_file(logs / "lumekits-2026-12-11.jsonl", "{\"day\":11}\n{\"day\":11.5}\n");
  testing::write_file(logs / "misc.jsonl", "{\"misc\":1}\n");
  testing::write_file(logs / "notes.txt", "not exported\n");
  testing::write_file(logs / "old.JSONL", "not exported\n");
  // The bytes FF and FE never occur in UTF-8. By name this file would come first, yet it is left
  // out whole and the export still succeeds.
  testing::write_file(logs / "lumekits-2026-12-10.jsonl", "\xFF\xFE not UTF-8\n");
  const fs::path target = test_.root() / "out/lumekits-logs.jsonl";
  host_.queue_dialog_answer(DialogAnswer::chosen(target));
  // The target's folder has to exist before the call, since the export does not create it.
  fs::create_directories(target.parent_path());

  // The answer is the bare file name, without the folder the user chose.
  EXPECT_EQ(answer("logs_export"), Json("lumekits-logs.jsonl"));
  EXPECT_EQ(testing::read_file(target), "{\"day\":11}\n{\"day\":11.5}\n{\"day\":12}\n{\"misc\":1}\n");
  const auto requests = host_.dialog_requests();
  // One request means the queued answer was used up by a single save dialog and the user is not
  // asked twice.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, FakeHost::DialogKind::Save);
  EXPECT_EQ(requests[0].title, "Export logs");
  EXPECT_EQ(requests[0].default_name, "lumekits-logs.jsonl");
  ASSERT_EQ(requests[0].filters.size(), 1u);
  EXPECT_EQ(requests[0].filters[0].name, "JSON Lines");
  EXPECT_EQ(requests[0].filters[0].extensions, std::vector<std::string>{"jsonl"});
}

// The logs folder lies in Tamber's own folder, so no export lands there and
// none can be copied into the next; a file of the form put there some other
// way is exported as any other, in its place by name.
TEST_F(StoreCommands, LogsExportRefusesTheLogsFolderAndExportsEveryJsonlFileThere) {
  const fs::path logs = test_.paths().logs;
  testing::write_file(logs / "lumekits-2026-12-12.jsonl", "{\"day\":12}\n");
  testing::write_file(logs / "lumekits-2026-12-13.jsonl", "{\"day\":13}\n");
  testing::write_file(logs / "lumekits-logs.jsonl", "{\"earlier\":1}\n");
  // Two of the names exist and `new.jsonl` does not, so the refusal depends on the folder and not
  // on whether a file would be overwritten.
  for (const char* name : {"lumekits-logs.jsonl", "lumekits-2026-12-13.jsonl", "new.jsonl"}) {
    SCOPED_TRACE(name);
    host_.queue_dialog_answer(DialogAnswer::chosen(logs / name));
    const CommandReply refused = call("logs_export");
    EXPECT_EQ(refused.outcome, CommandReply::Outcome::Rejected);
    EXPECT_EQ(parse_json_value(refused.json).value()["code"], "safetyViolation");
  }
  // The refusals have to come before the target is opened for writing, or these files would now be
  // truncated.
  EXPECT_EQ(testing::read_file(logs / "lumekits-2026-12-13.jsonl"), "{\"day\":13}\n");
  EXPECT_EQ(testing::read_file(logs / "lumekits-logs.jsonl"), "{\"earlier\":1}\n");

  // Twice to the same place outside: the same text, through a staged file
  // that does not stay behind.
  const fs::path target = test_.root() / "out/lumekits-logs.jsonl";
  fs::create_directories(target.parent_path());
  // On the second round the target already exists; the same text again shows that it is replaced
  // and not appended to.
  for (int times = 0; times < 2; ++times) {
    host_.queue_dialog_answer(DialogAnswer::chosen(target));
    EXPECT_EQ(answer("logs_export"), Json("lumekits-logs.jsonl"));
    // A digit sorts before a letter, so `lumekits-2026...` precedes `lumekits-logs`, and the
    // earlier export comes last.
    EXPECT_EQ(testing::read_file(target), "{\"day\":12}\n{\"day\":13}\n{\"earlier\":1}\n");
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename().string());
  // `directory_iterator` gives entries in no specified order, so they are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"lumekits-2026-12-12.jsonl", "lumekits-2026-12-13.jsonl",
                                             "lumekits-logs.jsonl"}));
  // Counts the entries beside the target: a staged file left behind would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoreCommands, LogsExportCancelledOrUnwritable) {
  // Cancelling counts as success with nothing to report: a resolved null, not a rejection.
  EXPECT_EQ(answer("logs_export"), Json(nullptr));  // no scripted answer: cancelled

  // A place that is not a local path is refused with the code `internal`, unlike the missing
  // folder below, which is a `filesystem` error.
  host_.queue_dialog_answer(DialogAnswer::not_local("sftp://example/remote.jsonl"));
  const CommandReply remote = call("logs_export");
  EXPECT_EQ(remote.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(parse_json_value(remote.json).value(),
            (Json{{"code", "internal"}, {"hint", nullptr}, {"message", "That location could not be written to."}}));

  // Parent folders are not created on the way; the missing one surfaces as an error in general
  // words that does not give the path.
  host_.queue_dialog_answer(DialogAnswer::chosen(test_.root() / "no/such/folder/out.jsonl"));
  const CommandReply missing = call("logs_export");
  EXPECT_EQ(missing.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(parse_json_value(missing.json).value(),
            (Json{{"code", "filesystem"}, {"hint", nullptr}, {"message", "A file this operation needed is missing."}}));
}

TEST_F(StoreCommands, EmptyLogsFolderExportsAnEmptyFile) {
  // The folder is removed and not just emptied. Its absence counts as having no logs, so the user
  // still gets the file that was asked for, with zero bytes.
  fs::remove_all(test_.paths().logs);
  const fs::path target = test_.root() / "lumekits-logs.jsonl";
  host_.queue_dialog_answer(DialogAnswer::chosen(target));
  EXPECT_EQ(answer("logs_export"), Json("lumekits-logs.jsonl"));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(StoreCommands, StorageAndCacheClear) {
  // Thumbnails and cache are added together, in units of 1024: 2000 + 48 = 2048 bytes, shown as
  // 2.0 KB.
  testing::write_file(test_.paths().thumbnails / "a.png", std::string(2000, 'x'));
  testing::write_file(test_.paths().cache / "b.bin", std::string(48, 'x'));
  EXPECT_EQ(answer("storage_get")["cacheDisplay"], "2.0 KB");
  // The answer is the storage summary taken after the clearing, so a caller needs no second
  // `storage_get`.
  const Json after = answer("cache_clear");
  EXPECT_EQ(after["cacheBytes"], 0);
  const auto last = recent_log_entries(test_.state().logger, 1);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].scope, LogScope::Filesystem);
  EXPECT_EQ(last[0].message, "Cleared cached thumbnails and rendered wallpapers.");
  // The entry about the clearing has to be written before the logs are measured. Measured first,
  // `logsBytes` would fall short of the file's size by that line.
  EXPECT_EQ(after["logsBytes"], fs::file_size(test_.paths().logs / "lumekits-2026-12-13.jsonl"));
}

// Windows keeps the path of the wallpaper it shows: a rendered one in use is
// not cleared from under it.
TEST_F(StoreCommands, CacheClearKeepsTheRenderedWallpaperInUse) {
  testing::write_file(test_.paths().wallpapers / "aurora-1920x1080.bmp", "BM");
  testing::write_file(test_.paths().wallpapers / "older-1920x1080.bmp", "BM");
  // Both files hold the same bytes, so only the path the platform now has as its wallpaper can
  // decide which one survives.
  ASSERT_TRUE(test_.state().platform->set_wallpaper(test_.paths().wallpapers / "aurora-1920x1080.bmp"));
  answer("cache_clear");
  EXPECT_TRUE(fs::exists(test_.paths().wallpapers / "aurora-1920x1080.bmp"));
  EXPECT_FALSE(fs::exists(test_.paths().wallpapers / "older-1920x1080.bmp"));
}

TEST_F(StoreCommands, OpenAppDirectoryByKey) {
  // A folder that has gone missing is created again before it is opened, so the command works on a
  // deleted one too.
  fs::remove_all(test_.paths().downloads);
  EXPECT_EQ(answer("open_app_directory", Json{{"key", "downloads"}}), Json(nullptr));
  EXPECT_TRUE(fs::is_directory(test_.paths().downloads));
  EXPECT_EQ(answer("open_app_directory", Json{{"key", "packs"}}), Json(nullptr));
  // The key is not always the folder's name in the paths: `packs` opens the `imported` folder.
  EXPECT_EQ(host_.opened_folders(), (std::vector<fs::path>{test_.paths().downloads, test_.paths().imported}));

  // Keys are matched exactly: `Logs` is refused although `logs` is a key. The message repeats the
  // key as it was given.
  for (const char* key : {"Logs", "bundled"}) {
    SCOPED_TRACE(key);
    const CommandReply reply = call("open_app_directory", Json{{"key", key}});
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    EXPECT_EQ(parse_json_value(reply.json).value(),
              (Json{{"code", "internal"}, {"hint", nullptr}, {"message", "Unknown directory '" + std::string(key) + "'."}}));
  }

  host_.fail_next_open_folder("no handler for inode/directory");
  // The host's own reason does not reach the message, which stays a general sentence for the user.
  const CommandReply refused = call("open_app_directory", Json{{"key", "logs"}});
  EXPECT_EQ(parse_json_value(refused.json).value()["message"], "That folder could not be opened.");
}

TEST_F(StoreCommands, DirectoriesNeedNoState) {
  FakeHost host;
  // Built by hand with a null state and dispatched directly: listing the folders has to work
  // before the application state is registered.
  CommandContext context(nullptr, host.services());
  const CommandReply reply = dispatch_or_refuse(table_, CommandCall{"directories", CommandArguments::none()}, context);
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  const Json directories = parse_json_value(reply.json).value();
  ASSERT_EQ(directories.size(), 7u);
  EXPECT_TRUE(reply.json.starts_with(
      "[{\"key\":\"root\",\"label\":\"Application data\",\"description\":\"Everything Tamber stores on this PC.\"}"));
  // The list is ordered, with the root first and the logs as the last of seven.
  EXPECT_EQ(directories[6], (Json{{"key", "logs"}, {"label", "Logs"}, {"description", "Structured logs, kept for 14 days."}}));
}

}  // namespace
}  // namespace tamber
