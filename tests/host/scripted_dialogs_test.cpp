/*
 * Drives a dialog service that takes its answers from a script of JSON lines instead of a user,
 * then reads the log it leaves beside the script. A call to open_file or save_file uses up the
 * next script line, so the calls in a test must follow the order of the lines. With no script, no
 * line left or a line it cannot use, the service answers as if the user had cancelled.
 */
#include "host/scripted_dialogs.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

const OpenFileRequest kImport{"Import a Lume Kit", {{"Lume Kit", {"lumekit"}}}};
const SaveFileRequest kExportLogs{"Export logs", "lumekits-logs.jsonl", {{"JSON Lines", {"jsonl"}}}};

// Expects the log to end with a newline, since the next line's start is worked out from the
// newline just found.
std::vector<nlohmann::json> log_lines(const std::filesystem::path& log) {
  std::vector<nlohmann::json> lines;
  std::string text = read_file(log);
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find('\n', start);
    lines.push_back(parse_json_value(std::string_view(text).substr(start, end - start)).value());
    start = end + 1;
  }
  return lines;
}

TEST(ScriptedDialogs, AnswersEachOutcomeInOrderThenCancels) {
  TempDir temp;
  const auto script = temp / "dialogs.jsonl";
  // The blank line gives no answer and the carriage return is tolerated, so these six lines answer
  // five calls and the sixth finds nothing.
  write_file(script,
             "{\"answer\":\"path\",\"path\":\"/tmp/pack.lumekit\"}\n"
             "\n"
             "{\"answer\":\"nonlocal\",\"uri\":\"sftp://host/pack.lumekit\"}\r\n"
             "{\"answer\":\"nonlocal\"}\n"
             "{\"answer\":\"cancel\"}\n"
             "{\"answer\":\"path\",\"path\":\"/tmp/logs.jsonl\"}\n");
  ScriptedDialogService dialogs(script);

  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::chosen("/tmp/pack.lumekit"));
  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::not_local("sftp://host/pack.lumekit"));
  // This script line has no "uri", so a fixed phrase stands in for the location.
  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::not_local("a location that is not a local file"));
  EXPECT_EQ(dialogs.save_file(kExportLogs), DialogAnswer::cancelled());
  EXPECT_EQ(dialogs.save_file(kExportLogs), DialogAnswer::chosen("/tmp/logs.jsonl"));
  EXPECT_EQ(dialogs.save_file(kExportLogs), DialogAnswer::cancelled()) << "nothing left";

  const auto log = log_lines(temp / "dialogs.jsonl.log");
  // One entry per call: the blank line adds none, while the call made after the script ran out is
  // logged too.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0]["dialog"], "open");
  EXPECT_EQ(log[0]["title"], "Import a Lume Kit");
  // The log is const, so operator[] needs the key to exist: an absent name is written as null, not
  // left out.
  EXPECT_TRUE(log[0]["defaultName"].is_null());
  EXPECT_EQ(log[0]["filters"], nlohmann::json::parse(R"([{"name":"Lume Kit","extensions":["lumekit"]}])"));
  EXPECT_EQ(log[0]["answer"], "path");
  EXPECT_EQ(log[0]["path"], "/tmp/pack.lumekit");
  EXPECT_EQ(log[1]["answer"], "nonlocal");
  EXPECT_EQ(log[3]["dialog"], "save");
  EXPECT_EQ(log[3]["defaultName"], "lumekits-logs.jsonl");
  EXPECT_EQ(log[3]["answer"], "cancel");
  EXPECT_TRUE(log[3]["path"].is_null());
  EXPECT_EQ(log[5]["answer"], "cancel");
}

TEST(ScriptedDialogs, ReadsLinesAddedWhileRunning) {
  TempDir temp;
  const auto script = temp / "dialogs.jsonl";
  write_file(script, "{\"answer\":\"cancel\"}\n");
  ScriptedDialogService dialogs(script);
  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::cancelled());
  // The file is rewritten with its used first line still in place. The service must read it again
  // and keep its position, or it would cancel a second time.
  write_file(script, "{\"answer\":\"cancel\"}\n{\"answer\":\"path\",\"path\":\"/tmp/b\"}\n");
  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::chosen("/tmp/b"));
}

TEST(ScriptedDialogs, CancelsAndLogsALineItCannotUse) {
  const struct {
    const char* line;
    // Columns count from 1. The first text has 16 characters and its error sits just past them, at
    // 17; in the last, the second "answer" opens at column 20.
    const char* error;
  } kCases[] = {
      {"{\"answer\":\"path\"", "EOF while parsing an object at line 1 column 17"},
      {"[\"cancel\"]", "a script line must be a JSON object"},
      {"{\"path\":\"/tmp/a\"}", "a script line needs a text \"answer\""},
      {"{\"answer\":\"path\"}", "a \"path\" answer needs a text \"path\""},
      {"{\"answer\":\"later\"}", "unknown answer \"later\""},
      {"{\"answer\":\"cancel\",\"answer\":\"path\"}", "duplicate field `answer` at line 1 column 20"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    TempDir temp;
    write_file(temp / "d.jsonl", std::string(c.line) + "\n");
    ScriptedDialogService dialogs(temp / "d.jsonl");
    EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::cancelled());
    const auto log = log_lines(temp / "d.jsonl.log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["answer"], "cancel");
    EXPECT_EQ(log[0]["scriptError"], c.error);
  }
}

TEST(ScriptedDialogs, CancelsEverythingWithoutAScript) {
  ScriptedDialogService dialogs(std::nullopt);
  EXPECT_EQ(dialogs.open_file(kImport), DialogAnswer::cancelled());
  EXPECT_EQ(dialogs.save_file(kExportLogs), DialogAnswer::cancelled());

  TempDir temp;
  // A path to a file that does not exist behaves like having no script at all.
  ScriptedDialogService missing(temp / "absent.jsonl");
  EXPECT_EQ(missing.open_file(kImport), DialogAnswer::cancelled());
}

}  // namespace
}  // namespace tamber
