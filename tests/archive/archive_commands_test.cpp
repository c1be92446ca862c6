/*
 * Drives the pack_import and pack_export commands through the command fixture, with file dialogs
 * answered from a queue. Each test queues its dialog answer before the call that opens the dialog,
 * then checks the JSON reply and the files on disk. Packs to export need a catalogue record that
 * points at a real folder, which stored_pack sets up.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "archive/pack_export.h"
#include "support/command_fixture.h"
#include "support/pack_folders.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

class ArchiveCommands : public testing::CommandTest {
 protected:
  // A catalogue pack whose files are on disk.
  testing::PackFolder stored_pack(const std::string& id) {
    testing::PackFolder pack = testing::lay_out_test_pack(work_ / "packs", id);
    PackRecord record = testing::pack_record(id);
    // The record is made from the id alone, so manifest, creator and folder are copied from the
    // laid-out pack to make both describe the same thing.
    record.manifest = pack.manifest;
    record.creator.id = pack.manifest.author.id;
    record.creator.name = pack.manifest.author.name;
    record.install_dir = pack.folder.string();
    testing::store_pack(test_.state(), record);
    return pack;
  }

  testing::TempDir work_;
};

TEST_F(ArchiveCommands, CancelledDialogsAnswerNullAndWriteNothing) {
  const testing::PackFolder pack = stored_pack("quiet");
  // A cancelled dialog is not a failure: the command answers JSON null, which a default-made json
  // value equals.
  host_.queue_dialog_answer(DialogAnswer::cancelled());
  EXPECT_EQ(answer("pack_import"), nlohmann::json());
  host_.queue_dialog_answer(DialogAnswer::cancelled());
  EXPECT_EQ(answer("pack_export", {{"packId", "quiet"}}), nlohmann::json());
  const auto requests = host_.dialog_requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0].title, "Import a Lume Kit");
  EXPECT_EQ(requests[1].title, "Export pack");
  // The suggested name is built from id and version, so it follows whatever version the test pack
  // has.
  EXPECT_EQ(requests[1].default_name, "quiet-" + pack.manifest.version + ".lumekit");
  ASSERT_EQ(requests[1].filters.size(), 1U);
  EXPECT_EQ(requests[1].filters[0].name, "Lume Kit");
  EXPECT_EQ(requests[1].filters[0].extensions, std::vector<std::string>{"lumekit"});
}

TEST_F(ArchiveCommands, ExportThenImportAnswerTheirResults) {
  const testing::PackFolder pack = stored_pack("shared-look");
  const fs::path target = work_ / "out/shared-look.lumekit";
  host_.queue_dialog_answer(DialogAnswer::chosen(target));
  const nlohmann::json exported = answer("pack_export", {{"packId", "shared-look"}});
  EXPECT_EQ(exported["packId"], "shared-look");
  EXPECT_EQ(exported["fileName"], "shared-look.lumekit");
  EXPECT_EQ(exported["sizeBytes"], fs::file_size(target));
  std::vector<std::string> keys;
  for (const auto& [key, value] : exported.items()) keys.push_back(key);
  EXPECT_EQ(keys.size(), 7U);

  // Imported under another id, since this one is already a pack of the catalogue.
  fs::remove_all(work_ / "packs");
  // This pack is laid out but not stored in the catalogue, so its import finds no earlier copy and
  // replacedExisting is false. The record of "shared-look" is still there, though its files are
  // gone.
  testing::PackFolder copy = testing::lay_out_test_pack(work_ / "packs", "shared-look-copy");
  const fs::path archive = work_ / "copy.lumekit";
  ASSERT_TRUE(export_pack_archive(copy.folder, copy.manifest, archive, test_.state().own_folders));
  host_.queue_dialog_answer(DialogAnswer::chosen(archive));
  const nlohmann::json imported = answer("pack_import");
  EXPECT_EQ(imported["packId"], "shared-look-copy");
  EXPECT_EQ(imported["replacedExisting"], false);
  EXPECT_TRUE(imported["validation"]["valid"].get<bool>());

  // The reason given here is not looked for in the reply; the user gets the general message below.
  host_.queue_dialog_answer(DialogAnswer::not_local("a network place"));
  const CommandReply refused = call("pack_import");
  EXPECT_EQ(refused.outcome, CommandReply::Outcome::Rejected);
  EXPECT_NE(refused.json.find("That file could not be opened."), std::string::npos);
}

TEST_F(ArchiveCommands, ExportRefusesAPackWithoutFilesOnDisk) {
  testing::store_pack(test_.state(), testing::pack_record("nowhere"));
  // A usable place is queued so that an export that went ahead would have somewhere to write, and
  // the last check would see the file.
  host_.queue_dialog_answer(DialogAnswer::chosen(work_ / "nowhere.lumekit"));
  const CommandReply refused = call("pack_export", {{"packId", "nowhere"}});
  ASSERT_EQ(refused.outcome, CommandReply::Outcome::Rejected);
  const auto error = nlohmann::json::parse(refused.json);
  EXPECT_EQ(error["code"], "notFound");
  EXPECT_EQ(error["message"], "\"nowhere\" cannot be exported because its files are not on disk.");
  EXPECT_FALSE(fs::exists(work_ / "nowhere.lumekit"));
}

}  // namespace
}  // namespace tamber
