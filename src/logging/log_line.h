// The written form of a log entry: one compact JSON object with the keys at,
// level, scope, message and, only when present, detail. The daily files and
// the answer of `logs_recent` use the same form.
#pragma once

#include <string>

#include "json/codec.h"
#include "json/writer.h"
#include "logging/log_entry.h"

namespace tamber {

void write_log_entry_json(JsonWriter& writer, const LogEntry& entry);
/// The entry's line without the line feed.
std::string log_entry_json(const LogEntry& entry);

template <>
struct JsonCodec<LogEntry> {
  static void write(JsonWriter& writer, const LogEntry& entry) { write_log_entry_json(writer, entry); }
};

}  // namespace tamber
