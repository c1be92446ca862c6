/*
 * Answers each dialog from the script line whose position equals the number of dialogs asked
 * before it. Open and save requests both go through one routine that reads the script, picks and
 * parses the line, advances the counter and appends a log entry. A line that cannot be used
 * becomes a cancelled dialog, and its reason goes to the log rather than to the caller.
 */
#include "host/scripted_dialogs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/read_file.h"
#include "json/value.h"

namespace tamber {
namespace {

struct ScriptedAnswer {
  DialogAnswer answer;
  std::optional<std::string> script_error;  // why the line could not be used
};

// A script that cannot be read whole answers nothing rather than its first lines.
std::vector<std::string> script_lines(const std::filesystem::path& script) {
  std::vector<std::string> lines;
  const Result<std::string> text = read_whole_file(script);
  if (!text) return lines;
  std::size_t start = 0;
  // A final newline adds no line, and blank lines are dropped, so they use up no dialog:
  // "a\n\nb\n" gives two lines, a and b.
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Null covers both a missing key and a value that is not text. The pointer refers into `object`,
// so it must not outlive it.
const std::string* text_member(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// Each failure pairs a cancelled answer with a reason, while a deliberate "cancel" carries none;
// that is how the log tells them apart.
ScriptedAnswer read_answer(std::string_view line) {
  auto parsed = parse_json_value(line, RepeatedKeys::Refuse);
  if (!parsed) return {DialogAnswer::cancelled(), parsed.error().full_text()};
  if (!parsed->is_object()) return {DialogAnswer::cancelled(), "a script line must be a JSON object"};
  const std::string* kind = text_member(*parsed, "answer");
  if (kind == nullptr) return {DialogAnswer::cancelled(), "a script line needs a text \"answer\""};
  if (*kind == "cancel") return {DialogAnswer::cancelled(), std::nullopt};
  if (*kind == "path") {
    const std::string* path = text_member(*parsed, "path");
    if (path == nullptr || path->empty()) return {DialogAnswer::cancelled(), "a \"path\" answer needs a text \"path\""};
    return {DialogAnswer::chosen(*path), std::nullopt};
  }
  if (*kind == "nonlocal") {
    const std::string* uri = text_member(*parsed, "uri");
    // The uri is optional, so a missing one, or one that is not text, falls back to a fixed
    // description.
    return {DialogAnswer::not_local(uri != nullptr ? *uri : "a location that is not a local file"), std::nullopt};
  }
  return {DialogAnswer::cancelled(), "unknown answer \"" + *kind + "\""};
}

// These are the words the script itself uses for its answers, so log and script can be compared
// directly.
std::string_view answer_word(DialogOutcome outcome) {
  switch (outcome) {
    case DialogOutcome::Chosen: return "path";
    case DialogOutcome::Cancelled: return "cancel";
    case DialogOutcome::NotLocalPath: return "nonlocal";
  }
  return "cancel";
}

}  // namespace

std::optional<std::filesystem::path> dialog_script_from_environment() {
  const char* value = std::getenv(kDialogScriptVariable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

ScriptedDialogService::ScriptedDialogService(std::optional<std::filesystem::path> script)
    : script_(std::move(script)) {}

// An open request has no default name; the null pointer is logged as a JSON null, unlike an empty
// name in a save request.
DialogAnswer ScriptedDialogService::open_file(const OpenFileRequest& request) {
  return answer(Kind::Open, request.title, nullptr, request.filters);
}

DialogAnswer ScriptedDialogService::save_file(const SaveFileRequest& request) {
  return answer(Kind::Save, request.title, &request.default_name, request.filters);
}

DialogAnswer ScriptedDialogService::answer(Kind kind, std::string_view title, const std::string* default_name,
                                           const std::vector<DialogFilter>& filters) {
  if (!script_) return DialogAnswer::cancelled();
  // Held from reading the script to writing the log, so that dialogs on two threads take different
  // lines and their entries appear in the order of the answers.
  std::lock_guard lock(mutex_);
  const auto lines = script_lines(*script_);
  ScriptedAnswer scripted{DialogAnswer::cancelled(), std::nullopt};
  if (answered_ < lines.size()) scripted = read_answer(lines[answered_]);
  // Counts dialogs, not lines used: if two dialogs are asked while the script has one line, the
  // next dialog takes the third line, even if a second was added meanwhile.
  ++answered_;

  nlohmann::json entry = nlohmann::json::object();
  entry["dialog"] = kind == Kind::Open ? "open" : "save";
  entry["title"] = std::string(title);
  entry["defaultName"] = default_name != nullptr ? nlohmann::json(*default_name) : nlohmann::json(nullptr);
  nlohmann::json filter_list = nlohmann::json::array();
  for (const auto& filter : filters) filter_list.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  entry["filters"] = std::move(filter_list);
  entry["answer"] = answer_word(scripted.answer.outcome);
  // The path is logged for a chosen file only; the key is still present, as null, for the other
  // outcomes.
  entry["path"] = scripted.answer.outcome == DialogOutcome::Chosen ? nlohmann::json(scripted.answer.path.string())
                                                                   : nlohmann::json(nullptr);
  // Present only for an unusable line; running out of lines logs a plain cancel without this key.
  if (scripted.script_error) entry["scriptError"] = *scripted.script_error;

  // A log that cannot be written must not change the answer the command gets.
  std::ofstream log(script_->string() + ".log", std::ios::binary | std::ios::app);
  log << json_value_text(entry) << '\n';
  return scripted.answer;
}

}  // namespace tamber
