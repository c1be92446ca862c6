/*
 * Converts the settings record to and from JSON, both as one object for commands and as one
 * database row per key. Writing turns the record into sorted key and text pairs and upserts them
 * in one transaction. Reading gathers the rows back into one JSON object and passes it through the
 * same app_settings_from_json that the command form uses, then sanitises the result. The key names
 * are spelled out in both writers and have to agree.
 */
#include "store/settings_store.h"

#include <algorithm>
#include <map>

#include "json/number_format.h"
#include "json/value.h"

namespace tamber {
namespace {

std::string string_json(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string bool_json(bool value) { return value ? "true" : "false"; }

// An absent value becomes the bare literal null, so its key still gets a row; an empty string
// becomes a pair of quotes and stays distinct from it.
std::string optional_string_json(const std::optional<std::string>& text) {
  return text ? string_json(*text) : "null";
}

}  // namespace

void write_app_settings_json(JsonWriter& writer, const AppSettings& settings) {
  writer.begin_object();
  writer.member("launchOnStartup", settings.launch_on_startup);
  writer.member("automaticUpdates", settings.automatic_updates);
  writer.member("confirmBeforeApplying", settings.confirm_before_applying);
  writer.member("theme", settings.theme);
  writer.member("uiScale", settings.ui_scale);
  writer.member("reducedMotion", settings.reduced_motion);
  writer.member("packAccentInApp", settings.pack_accent_in_app);
  writer.member("downloadDirectory", settings.download_directory);
  writer.member("packStorageDirectory", settings.pack_storage_directory);
  writer.member("sandboxMode", settings.sandbox_mode);
  writer.member("allowSystemChanges", settings.allow_system_changes);
  writer.member("automaticSnapshots", settings.automatic_snapshots);
  writer.member("rollbackOnFailure", settings.rollback_on_failure);
  writer.member("snapshotLimit", settings.snapshot_limit);
  writer.member("defaultSort", settings.default_sort);
  writer.member("verboseLogging", settings.verbose_logging);
  writer.end_object();
}

// `out` is assigned only after the whole tree has converted, so a refused value leaves the
// caller's record as it was.
bool JsonCodec<AppSettings>::read(JsonSource& source, AppSettings& out) {
  nlohmann::json tree;
  if (!source.read_tree(tree)) return false;
  auto settings = app_settings_from_json(tree);
  if (!settings) return source.fail(std::move(settings).error(), FaultPlace::Value);
  out = std::move(*settings);
  return true;
}

// The keys are views of string literals and outlive `settings`; the value texts are owned by the
// rows.
std::vector<std::pair<std::string_view, std::string>> settings_rows(const AppSettings& settings) {
  std::string scale;
  // Stored widened to 64 bits, so the text reads back to the same 32-bit value.
  append_json_f64(scale, static_cast<double>(settings.ui_scale));
  std::vector<std::pair<std::string_view, std::string>> rows{
      {"launchOnStartup", bool_json(settings.launch_on_startup)},
      {"automaticUpdates", bool_json(settings.automatic_updates)},
      {"confirmBeforeApplying", bool_json(settings.confirm_before_applying)},
      {"theme", string_json(settings.theme)},
      {"uiScale", std::move(scale)},
      {"reducedMotion", bool_json(settings.reduced_motion)},
      {"packAccentInApp", bool_json(settings.pack_accent_in_app)},
      {"downloadDirectory", optional_string_json(settings.download_directory)},
      {"packStorageDirectory", optional_string_json(settings.pack_storage_directory)},
      {"sandboxMode", bool_json(settings.sandbox_mode)},
      {"allowSystemChanges", bool_json(settings.allow_system_changes)},
      {"automaticSnapshots", bool_json(settings.automatic_snapshots)},
      {"rollbackOnFailure", bool_json(settings.rollback_on_failure)},
      {"snapshotLimit", std::to_string(settings.snapshot_limit)},
      {"defaultSort", string_json(settings.default_sort)},
      {"verboseLogging", bool_json(settings.verbose_logging)},
  };
  // The list above follows record order, so the sort makes the key order: allowSystemChanges comes
  // first and verboseLogging last.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return rows;
}

Result<StoredSettings> read_stored_settings(Database& db) {
  auto rows = TRY(db.prepare("SELECT key, value_json FROM app_settings"));
  nlohmann::json object = nlohmann::json::object();
  // Keeps the raw text beside the parsed value, ordered by key, so the culprit search below does
  // not depend on the order in which the query returns rows.
  std::map<std::string, std::string, std::less<>> texts;
  while (TRY(rows.step())) {
    std::string key = TRY(rows.column_text(0));
    std::string text = TRY(rows.column_text(1));
    auto value = parse_json_value(text);
    if (!value) continue;  // this key takes its default
    // This copies the key and has to come before the next line, which moves it away.
    object[key] = std::move(*value);
    texts[std::move(key)] = std::move(text);
  }
  auto settings = app_settings_from_json(object);
  if (settings) return StoredSettings{sanitize_app_settings(std::move(*settings)), std::nullopt};

  // One stored value of the wrong type makes the whole record its defaults;
  // the culprit is the first key that fails on its own.
  StoredSettings reset{sanitize_app_settings(default_app_settings()), std::nullopt};
  // Missing keys take their defaults, so an object with a single key can fail only because of that
  // key. If theme holds 5 and uiScale holds "big", theme is reported, as it sorts first.
  for (const auto& [key, text] : texts) {
    if (!app_settings_from_json(nlohmann::json::object({{key, object[key]}}))) {
      reset.wrong_type = WrongTypeSetting{key, text};
      break;
    }
  }
  return reset;
}

// A caller cannot tell from this result whether the record was reset to its defaults.
Result<AppSettings> read_settings(Database& db) {
  StoredSettings stored = TRY(read_stored_settings(db));
  return std::move(stored.settings);
}

// If any row fails, the early return rolls back the rows before it and the stored record stays as
// it was. Rows under other keys are left alone.
Result<void> write_settings(Database& db, const AppSettings& settings) {
  auto transaction = TRY(db.begin());
  auto upsert = TRY(db.prepare(
      "INSERT INTO app_settings (key, value_json) VALUES (?1, ?2)\n"
      "                 ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json"));
  for (const auto& [key, text] : settings_rows(settings)) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset. The first
    // pass does not need it, the later ones do.
    upsert.reset();
    TRY_VOID(upsert.bind_all(key, text).run());
  }
  return transaction.commit();
}

}  // namespace tamber
