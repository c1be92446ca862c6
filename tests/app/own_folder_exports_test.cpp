// Every save dialog's answer that lies in the application-data folder is
// refused, whichever command asked and however the path gets there, and
// nothing in the folder changes.
#include <gtest/gtest.h>

#include "support/creator_fixture.h"
#include "support/pack_folders.h"
#include "support/pack_records.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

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
      EXPECT_EQ(Json::parse(reply.json),
                (Json{{"code", "safetyViolation"},
                      {"hint", "Choose a folder outside Tamber's application-data folder, then export again."},
                      {"message", command.message}}));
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

}  // namespace
}  // namespace tamber
