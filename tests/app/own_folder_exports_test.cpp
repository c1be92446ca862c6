// Every save dialog's answer that lies in the application-data folder is
// refused, whichever command asked and however the path gets there, and
// nothing in the folder changes.
#include <map>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_entry.h"
#include "app/dispatcher.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "support/creator_fixture.h"
#include "support/pack_folders.h"
#include "support/pack_records.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The answer to a save dialog's path inside the application-data folder.
Json refusal(std::string_view message) {
  return {{"code", "safetyViolation"},
          {"hint", "Choose a folder outside Tamber's application-data folder, then export again."},
          {"message", message}};
}

class OwnFolderExports : public testing::CreatorTest {
 protected:
  OwnFolderExports() {
    testing::PackFolder pack = testing::lay_out_test_pack(work_ / "packs", "shared-look");
    PackRecord record = testing::pack_record("shared-look");
    record.manifest = pack.manifest;
    record.creator.id = pack.manifest.author.id;
    record.creator.name = pack.manifest.author.name;
    record.install_dir = pack.folder.string();
    testing::store_pack(test_.state(), record);
    create("Own Look");
    // What a start leaves there on a file system that cannot lock a folder.
    testing::write_file(test_.paths().root / "tamber.lock", "");
  }
};

TEST_F(OwnFolderExports, AnswersInsideTheDataFolderAreRefusedAndChangeNothing) {
  const fs::path data = test_.paths().root;
  fs::create_directory_symlink(data, work_ / "to-data");
  fs::create_directories(work_ / "out");
  const fs::path database = test_.paths().db / "lumekits.sqlite3";
  const fs::path lock = data / "tamber.lock";
  struct Command {
    const char* name;
    Json arguments;
    const char* message;
  };
  const Command kCommands[] = {
      {"pack_export", {{"packId", "shared-look"}}, "A pack cannot be exported into Tamber's own folder."},
      {"creator_export", {{"projectId", "own-look"}}, "A pack cannot be exported into Tamber's own folder."},
      {"logs_export", Json::object(), "The log cannot be exported into Tamber's own folder."},
  };
  const fs::path kAnswers[] = {database, lock, work_ / "to-data/db/lumekits.sqlite3",
                               work_ / "out/../to-data/tamber.lock"};
  for (const Command& command : kCommands) {
    for (const fs::path& chosen : kAnswers) {
      SCOPED_TRACE(std::string(command.name) + " to " + chosen.string());
      const std::string database_before = testing::read_file(database);
      host_.queue_dialog_answer(DialogAnswer::chosen(chosen));
      const CommandReply reply = call(command.name, command.arguments);
      ASSERT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
      EXPECT_EQ(Json::parse(reply.json), refusal(command.message));
      EXPECT_EQ(testing::read_file(database), database_before);
      EXPECT_EQ(testing::read_file(lock), "");
    }
  }
  EXPECT_TRUE(answer("creator_get", {{"projectId", "own-look"}})["lastExportName"].is_null());
  // The database still answers, and an answer beside the data folder works.
  host_.queue_dialog_answer(DialogAnswer::chosen(work_ / "out/shared-look.lumekit"));
  EXPECT_EQ(answer("pack_export", {{"packId", "shared-look"}})["fileName"], "shared-look.lumekit");
  host_.queue_dialog_answer(DialogAnswer::chosen(work_ / "out/lumekits-logs.jsonl"));
  EXPECT_EQ(answer("logs_export"), Json("lumekits-logs.jsonl"));
}

// Downloads is where exports are meant to go: it and folders made under it
// take them, judged on the folder reached, so a link in it that leads back
// into another of Tamber's folders is still refused.
TEST_F(OwnFolderExports, DownloadsTakesExportsButALinkFromItIntoTheDataFolderIsRefused) {
  const fs::path downloads = test_.paths().downloads;
  fs::create_directory_symlink(test_.paths().db, downloads / "to-db");
  const fs::path database = test_.paths().db / "lumekits.sqlite3";
  struct Command {
    const char* name;
    Json arguments;
    const char* file;
  };
  const Command kCommands[] = {
      {"pack_export", {{"packId", "shared-look"}}, "shared-look.lumekit"},
      {"creator_export", {{"projectId", "own-look"}}, "own-look.lumekit"},
      {"logs_export", Json::object(), "lumekits-logs.jsonl"},
  };
  for (const Command& command : kCommands) {
    for (const fs::path& folder : {downloads, downloads / "new"}) {
      SCOPED_TRACE(std::string(command.name) + " to " + folder.string());
      host_.queue_dialog_answer(DialogAnswer::chosen(folder / command.file));
      const CommandReply reply = call(command.name, command.arguments);
      ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
      EXPECT_TRUE(fs::is_regular_file(folder / command.file));
    }
    const fs::path kRefused[] = {test_.paths().root / command.file, test_.paths().db / command.file,
                                 downloads / "to-db" / command.file, downloads / "to-db/lumekits.sqlite3"};
    for (const fs::path& chosen : kRefused) {
      SCOPED_TRACE(std::string(command.name) + " to " + chosen.string());
      const std::string database_before = testing::read_file(database);
      host_.queue_dialog_answer(DialogAnswer::chosen(chosen));
      const CommandReply reply = call(command.name, command.arguments);
      ASSERT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
      EXPECT_EQ(Json::parse(reply.json)["code"], "safetyViolation");
      EXPECT_EQ(testing::read_file(database), database_before);
      if (chosen.filename() == command.file) {
        EXPECT_FALSE(fs::exists(chosen));
      }
    }
    EXPECT_FALSE(fs::exists(test_.paths().db / "new"));
  }
  // Downloads made again while Tamber runs still takes exports; the folder
  // that was downloads, now another folder of Tamber's, does not.
  fs::rename(downloads, test_.paths().root / "old-downloads");
  fs::create_directory(downloads);
  host_.queue_dialog_answer(DialogAnswer::chosen(downloads / "again.lumekit"));
  EXPECT_EQ(answer("pack_export", {{"packId", "shared-look"}})["fileName"], "again.lumekit");
  host_.queue_dialog_answer(DialogAnswer::chosen(test_.paths().root / "old-downloads/again.lumekit"));
  EXPECT_EQ(call("pack_export", {{"packId", "shared-look"}}).outcome, CommandReply::Outcome::Rejected);
  EXPECT_FALSE(fs::exists(test_.paths().root / "old-downloads/again.lumekit"));
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> files_below(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.emplace(fs::relative(entry.path(), folder).string(), testing::read_file(entry.path()));
  }
  return files;
}

// Downloads takes exports as the folder it really is when the export is made:
// a link into another of Tamber's folders is refused like that folder, and
// nothing is written there; a link out of the data folder still takes them.
TEST_F(OwnFolderExports, DownloadsLinkedIntoAnotherOfTamberFoldersIsRefusedLikeIt) {
  const fs::path downloads = test_.paths().downloads;
  const fs::path project = folder_of("own-look");
  const fs::path db = test_.paths().db;
  ASSERT_TRUE(fs::is_regular_file(project / "manifest.json"));
  fs::create_directories(db / "sub");
  struct Command {
    const char* name;
    Json arguments;
    const char* file;
    const char* message;
  };
  const Command kCommands[] = {
      {"logs_export", Json::object(), "manifest.json", "The log cannot be exported into Tamber's own folder."},
      {"pack_export", {{"packId", "shared-look"}}, "shared-look.lumekit",
       "A pack cannot be exported into Tamber's own folder."},
  };
  const auto project_before = files_below(project);
  const auto db_before = files_below(db);
  for (const fs::path& target : {project, db / "sub"}) {
    fs::remove_all(downloads);
    fs::create_directory_symlink(target, downloads);
    for (const Command& command : kCommands) {
      std::vector<fs::path> answers{downloads / command.file};
      // A pack export makes the missing folders of its answer; refused, it leaves none.
      if (std::string_view(command.name) == "pack_export") answers.push_back(downloads / "new" / command.file);
      for (const fs::path& chosen : answers) {
        SCOPED_TRACE(std::string(command.name) + " to " + chosen.string() + " with downloads at " + target.string());
        host_.queue_dialog_answer(DialogAnswer::chosen(chosen));
        const CommandReply reply = call(command.name, command.arguments);
        ASSERT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
        EXPECT_EQ(Json::parse(reply.json), refusal(command.message));
        EXPECT_EQ(files_below(project), project_before);
        EXPECT_EQ(files_below(db), db_before);
        EXPECT_FALSE(fs::exists(target / "new"));
      }
    }
  }
  EXPECT_EQ(answer("creator_get", {{"projectId", "own-look"}})["name"], "Own Look");

  fs::remove(downloads);
  fs::create_directories(work_ / "elsewhere");
  fs::create_directory_symlink(work_ / "elsewhere", downloads);
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    host_.queue_dialog_answer(DialogAnswer::chosen(downloads / command.file));
    const CommandReply reply = call(command.name, command.arguments);
    ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
    EXPECT_TRUE(fs::is_regular_file(work_ / "elsewhere" / command.file));
  }
}

// A data folder whose database and library were moved to another disk and
// left as links starts and works, and an export reaches neither: not by the
// data folder's path, not by the other disk's.
class LinkedDataFolder : public ::testing::Test {
 protected:
  LinkedDataFolder() {
    for (const char* name : {"db", "library"}) {
      fs::create_directories(elsewhere_ / name);
      fs::create_directories(data_);
      fs::create_directory_symlink(elsewhere_ / name, data_ / name);
    }
  }

  Result<SetupOutcome> start() {
    return setup_application(
        [this](const char* name) -> std::optional<std::string> {
          if (std::string_view(name) == "TAMBER_DATA_DIR") return data_.string();
          return std::nullopt;
        },
        AppStateSeams{std::make_shared<ManualClock>(testing::test_start_time()), ids_,
                      std::make_unique<win32::SimulatedWin32>(), nullptr, nullptr});
  }

  CommandReply call(AppState& state, std::string name, Json arguments) {
    CommandContext context(&state, host_.services());
    return dispatch_or_refuse(table_, CommandCall{std::move(name), CommandArguments::from_json(std::move(arguments))},
                              context);
  }

  testing::TempDir dir_;
  fs::path data_ = dir_ / "data";
  fs::path elsewhere_ = dir_ / "elsewhere";
  std::shared_ptr<SequenceIdSource> ids_ = std::make_shared<SequenceIdSource>();
  FakeHost host_;
  CommandTable table_ = build_command_table();
};

TEST_F(LinkedDataFolder, ExportsReachNeitherTheLinkedDatabaseNorTheLinkedLibrary) {
  {
    auto started = start();
    ASSERT_TRUE(started) << debug_string(started.error());
    AppState& state = *started->state;
    const auto database = files_below(elsewhere_ / "db");
    const auto library = files_below(elsewhere_ / "library");
    ASSERT_TRUE(database.contains("lumekits.sqlite3"));
    struct Command {
      const char* name;
      Json arguments;
    };
    const Command kCommands[] = {{"pack_export", {{"packId", "orbital-night"}}}, {"logs_export", Json::object()}};
    const fs::path kAnswers[] = {data_ / "db/lumekits.sqlite3", elsewhere_ / "db/lumekits.sqlite3",
                                 data_ / "library/new.lumekit", elsewhere_ / "library/new.lumekit",
                                 data_ / "downloads/../library/new.lumekit"};
    for (const Command& command : kCommands) {
      for (const fs::path& chosen : kAnswers) {
        SCOPED_TRACE(std::string(command.name) + " to " + chosen.string());
        host_.queue_dialog_answer(DialogAnswer::chosen(chosen));
        const CommandReply reply = call(state, command.name, command.arguments);
        ASSERT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
        EXPECT_EQ(Json::parse(reply.json)["code"], "safetyViolation");
        EXPECT_EQ(files_below(elsewhere_ / "db"), database);
        EXPECT_EQ(files_below(elsewhere_ / "library"), library);
      }
    }
    // Outside Tamber's folders the same exports work.
    host_.queue_dialog_answer(DialogAnswer::chosen(dir_ / "out.lumekit"));
    EXPECT_EQ(call(state, "pack_export", {{"packId", "orbital-night"}}).outcome, CommandReply::Outcome::Resolved);
  }
  // The next start finds its database where the link leads.
  auto again = start();
  ASSERT_TRUE(again) << debug_string(again.error());
  const CommandReply reply = call(*again->state, "catalog_pack", {{"packId", "orbital-night"}});
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
}

}  // namespace
}  // namespace tamber
