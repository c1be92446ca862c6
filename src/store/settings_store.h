// Reading and writing AppSettings in the table `app_settings`, one row per key
// holding the compact JSON text of its value, and the record's JSON form in
// command answers.
#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <utility>
#include <vector>

#include "core/result.h"
#include "json/codec.h"
#include "json/writer.h"
#include "store/app_settings.h"
#include "store/database.h"

namespace tamber {

/// Writes the sixteen keys in record order; uiScale in its 32-bit form (0.85, 1.0).
void write_app_settings_json(JsonWriter& writer, const AppSettings& settings);

/// The command form: read by the loading rules (missing keys take their
/// defaults; a value of the wrong type is refused), written as above.
template <>
struct JsonCodec<AppSettings> {
  static bool read(JsonSource& source, AppSettings& out);
  static void write(JsonWriter& writer, const AppSettings& settings) { write_app_settings_json(writer, settings); }
};

/// The stored rows of a record: every key in ascending byte order with the
/// compact JSON text of its value; uiScale widened to 64 bits first
/// (0.8500000238418579, 1.0).
std::vector<std::pair<std::string_view, std::string>> settings_rows(const AppSettings& settings);

/// A stored value that does not fit its key: the reason the record was reset.
struct WrongTypeSetting {
  std::string key;
  std::string stored_text;
};

struct StoredSettings {
  AppSettings settings;
  std::optional<WrongTypeSetting> wrong_type;  // the first key in key order
};

/// Reads the table under the caller's lock. Rows that are not valid JSON are
/// skipped; any value of the wrong type makes the whole record its defaults
/// (and is named in `wrong_type`); the result is sanitised. Fails only when
/// the query or a column fails.
Result<StoredSettings> read_stored_settings(Database& db);
/// `read_stored_settings` without the note.
Result<AppSettings> read_settings(Database& db);
/// Writes every key in one deferred transaction, under the caller's lock.
Result<void> write_settings(Database& db, const AppSettings& settings);

}  // namespace tamber
