#include "host/scripted_dialogs.h"

#include <fstream>
#include <string>

#include "json/value.h"
#include "json/writer.h"

namespace tamber {
namespace {

void write_filters(JsonWriter& writer, const std::vector<DialogFilter>& filters) {
  writer.key("filters");
  writer.begin_array();
  for (const auto& filter : filters) {
    writer.begin_object();
    writer.member("name", filter.name);
    writer.key("extensions");
    writer.begin_array();
    for (const auto& extension : filter.extensions) writer.string(extension);
    writer.end_array();
    writer.end_object();
  }
  writer.end_array();
}

// The script is read again for every request, so a test may append answers
// while the program runs; the n-th request takes the n-th non-empty line.
std::optional<std::string> nth_answer_line(const std::filesystem::path& script, std::size_t index) {
  std::ifstream in(script, std::ios::binary);
  std::string line;
  std::size_t seen = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (seen++ == index) return line;
  }
  return std::nullopt;
}

DialogAnswer parse_answer(std::string_view line) {
  auto value = parse_json_value(line);
  if (!value || !value->is_object()) return DialogAnswer::cancelled();
  const auto text = [&](const char* key) -> std::string {
    const auto found = value->find(key);
    return found != value->end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  const std::string kind = text("answer");
  if (kind == "path" && !text("path").empty()) return DialogAnswer::chosen(text("path"));
  if (kind == "nonlocal") return DialogAnswer::not_local(text("uri"));
  return DialogAnswer::cancelled();
}

}  // namespace

DialogAnswer ScriptedDialogs::open_file(const OpenFileRequest& request) {
  std::string line;
  JsonWriter writer(line);
  writer.begin_object();
  writer.member("dialog", "open");
  writer.member("title", request.title);
  write_filters(writer, request.filters);
  writer.end_object();
  return answer(std::move(line));
}

DialogAnswer ScriptedDialogs::save_file(const SaveFileRequest& request) {
  std::string line;
  JsonWriter writer(line);
  writer.begin_object();
  writer.member("dialog", "save");
  writer.member("title", request.title);
  writer.member("defaultName", request.default_name);
  write_filters(writer, request.filters);
  writer.end_object();
  return answer(std::move(line));
}

DialogAnswer ScriptedDialogs::answer(std::string request_line) {
  std::lock_guard lock(mutex_);
  if (!script_) return DialogAnswer::cancelled();
  {
    std::ofstream log(script_->string() + ".log", std::ios::binary | std::ios::app);
    log << request_line << '\n';
  }
  auto line = nth_answer_line(*script_, answered_);
  if (!line) return DialogAnswer::cancelled();
  ++answered_;
  return parse_answer(*line);
}

}  // namespace tamber
