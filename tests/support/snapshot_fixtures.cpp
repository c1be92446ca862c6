/*
 * Builds snapshots from fixed values and runs SQL straight on the state's database, so tests can
 * arrange and inspect rows. Each helper that runs SQL here keeps state.db locked until it returns.
 * Helpers that write report a failure to the running test, while those that read turn an error
 * into the same answer as a missing row. The platform object logs each call before it looks at the
 * failure set for it, so failed attempts appear in `calls` too.
 */
#include "support/snapshot_fixtures.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace tamber::testing {

NewSnapshot new_snapshot(std::string pack_id, std::vector<SnapshotEntry> entries) {
  NewSnapshot snapshot;
  // The name is built before `pack_id` is moved from. For "p1" it is "Pack p1", and the label
  // becomes "Before Pack p1".
  snapshot.pack_name = "Pack " + pack_id;
  snapshot.pack_id = std::move(pack_id);
  snapshot.pack_version = "1.0.0";
  snapshot.label = "Before " + snapshot.pack_name;
  snapshot.entries = std::move(entries);
  snapshot.sandboxed = true;
  return snapshot;
}

SnapshotRecord store_snapshot(AppState& state, const NewSnapshot& snapshot) {
  Result<SnapshotRecord> record = create_snapshot(state, state.ids->new_id(), snapshot);
  // ASSERT_TRUE would need a function returning void, so the test carries on after a failure, with
  // an empty record.
  EXPECT_TRUE(record.has_value()) << (record ? "" : debug_string(record.error()));
  return record ? *record : SnapshotRecord{};
}

void record_applied_pack(AppState& state, const std::string& pack_id, const std::string& snapshot_id) {
  store_pack(state, pack_record(pack_id));
  auto db = state.db.lock();
  auto insert = db->prepare(
      "INSERT INTO installed_packs (pack_id, installed_at, pack_version, snapshot_id, status) "
      "VALUES (?1, '2026-12-13T17:35:12.345Z', '1.0.0', ?2, 'applied')");
  // A failed ASSERT leaves only this function; the calling test is marked failed but continues.
  ASSERT_TRUE(insert.has_value());
  ASSERT_TRUE(insert->bind_all(pack_id, snapshot_id).run().has_value());
}

// The row's status is not looked at: a row with any status counts.
bool pack_is_applied(AppState& state, const std::string& pack_id) {
  auto db = state.db.lock();
  auto query = db->prepare("SELECT 1 FROM installed_packs WHERE pack_id = ?1");
  if (!query) return false;
  query->bind_all(pack_id);
  const Result<bool> row = query->step();
  return row && *row;
}

std::optional<std::string> stored_document(AppState& state, const std::string& key) {
  auto db = state.db.lock();
  auto query = db->prepare("SELECT value_json FROM app_state WHERE key = ?1");
  if (!query) return std::nullopt;
  query->bind_all(key);
  const Result<bool> row = query->step();
  // Two different cases: the step failed, or it succeeded and found no row.
  if (!row || !*row) return std::nullopt;
  Result<std::string> text = query->column_text(0);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// On an existing key only the value is replaced; the row keeps its `updated_at`.
void store_document(AppState& state, const std::string& key, const std::string& value_json) {
  auto db = state.db.lock();
  auto upsert = db->prepare(
      "INSERT INTO app_state (key, value_json, updated_at) VALUES (?1, ?2, '2026-12-13T17:35:12.345Z') "
      "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json");
  ASSERT_TRUE(upsert.has_value());
  ASSERT_TRUE(upsert->bind_all(key, value_json).run().has_value());
}

Result<std::optional<std::filesystem::path>> RecordingSnapshotPlatform::current_wallpaper() {
  calls.push_back("current");
  if (read_failure) return fail(*read_failure);
  return wallpaper;
}

Result<void> RecordingSnapshotPlatform::set_wallpaper(const std::filesystem::path& image) {
  calls.push_back("set " + image.string());
  // Returns before the assignment, so a failed set leaves the earlier wallpaper in place.
  if (set_failure) return fail(*set_failure);
  wallpaper = image;
  return {};
}

Result<void> RecordingSnapshotPlatform::clear_wallpaper() {
  calls.push_back("clear");
  wallpaper.reset();
  return {};
}

// Leaves `wallpaper` as it was; only the call is logged.
Result<void> RecordingSnapshotPlatform::restore_theme(const ThemeRestore& restore) {
  calls.push_back("restore " + restore.summary);
  if (restore_failure) return fail(*restore_failure);
  return {};
}

}  // namespace tamber::testing
