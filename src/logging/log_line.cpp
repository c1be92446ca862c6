#include "logging/log_line.h"

namespace tamber {

void write_log_entry_json(JsonWriter& writer, const LogEntry& entry) {
  writer.begin_object();
  writer.member("at", entry.at);
  writer.member("level", log_level_text(entry.level));
  writer.member("scope", log_scope_text(entry.scope));
  writer.member("message", entry.message);
  // The key is left out rather than written as null when there is no detail.
  if (entry.detail) writer.member("detail", *entry.detail);
  writer.end_object();
}

std::string log_entry_json(const LogEntry& entry) {
  std::string line;
  JsonWriter writer(line);
  write_log_entry_json(writer, entry);
  return line;
}

}  // namespace tamber
