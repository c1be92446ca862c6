#include "host/scripted_dialogs.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

class ScriptedDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tamber-dialogs-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    script_ = folder_ / "dialogs.jsonl";
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write_script(std::string_view text) { std::ofstream(script_, std::ios::binary) << text; }
  std::string log() const {
    std::ifstream in(script_.string() + ".log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  fs::path script_;
};

TEST_F(ScriptedDialogsTest, AnswersInOrderThenCancels) {
  write_script(
      "{\"answer\":\"path\",\"path\":\"/tmp/a.lumekit\"}\n"
      "\n"
      "{\"answer\":\"cancel\"}\r\n"
      "{\"answer\":\"nonlocal\",\"uri\":\"sftp://host/x\"}\n"
      "not json\n");
  ScriptedDialogs dialogs(script_);
  const OpenFileRequest open{"Add a file to this pack", {{"Supported files", {"png", "svg"}}}};
  EXPECT_EQ(dialogs.open_file(open), DialogAnswer::chosen("/tmp/a.lumekit"));
  EXPECT_EQ(dialogs.open_file(open), DialogAnswer::cancelled());
  EXPECT_EQ(dialogs.save_file({"Export logs", "lumekits-logs.jsonl", {}}), DialogAnswer::not_local("sftp://host/x"));
  EXPECT_EQ(dialogs.open_file(open), DialogAnswer::cancelled());  // the line that is not JSON
  EXPECT_EQ(dialogs.open_file(open), DialogAnswer::cancelled());  // nothing left

  const std::string open_line =
      R"({"dialog":"open","title":"Add a file to this pack","filters":[{"name":"Supported files","extensions":["png","svg"]}]})";
  EXPECT_EQ(log(), open_line + "\n" + open_line + "\n" +
                       R"({"dialog":"save","title":"Export logs","defaultName":"lumekits-logs.jsonl","filters":[]})" +
                       "\n" + open_line + "\n" + open_line + "\n");
}

TEST_F(ScriptedDialogsTest, TakesAnswersAddedWhileRunning) {
  write_script("");
  ScriptedDialogs dialogs(script_);
  EXPECT_EQ(dialogs.open_file({}), DialogAnswer::cancelled());
  write_script("{\"answer\":\"path\",\"path\":\"/tmp/b.png\"}\n");
  EXPECT_EQ(dialogs.open_file({}), DialogAnswer::chosen("/tmp/b.png"));
}

TEST_F(ScriptedDialogsTest, WithoutAScriptEveryDialogIsCancelled) {
  ScriptedDialogs dialogs(std::nullopt);
  EXPECT_EQ(dialogs.open_file({}), DialogAnswer::cancelled());
  EXPECT_EQ(dialogs.save_file({}), DialogAnswer::cancelled());
  EXPECT_FALSE(fs::exists(script_.string() + ".log"));
}

}  // namespace
}  // namespace tamber
