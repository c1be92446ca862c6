/*
 * Answers questions about stored snapshots and changes one thing, their label. Rows are read into
 * records under the database lock; summaries and restore plans are then built from the records
 * with the lock released, because they look for wallpaper files on disk. A plan or summary
 * therefore describes the moment it was built, and a file removed later can make it outdated.
 */
#include "snapshots/snapshot_queries.h"

#include "core/utf8_text.h"
#include "json/writer.h"
#include "manifest/validate/field_rules.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// The caller passes only intact entries, so a wallpaper with a path had a file to restore when
// checked. For documents the stored text decides: "appTheme" without one gives "Clear: Tamber
// colours and fonts", since there was no row before.
std::string plan_step(const SnapshotRecord& record, const SnapshotEntry& entry) {
  if (const auto* wallpaper = std::get_if<WallpaperEntry>(&entry)) {
    if (wallpaper->original_path || wallpaper->backup_path) return "Put your previous desktop wallpaper back";
    return record.sandboxed ? "Clear the simulated wallpaper" : "Restore the desktop to having no wallpaper set";
  }
  if (const auto* document = std::get_if<AppStateEntry>(&entry)) {
    return (document->previous_json ? "Restore: " : "Clear: ") + snapshot_entry_label(entry);
  }
  if (const auto* directory = std::get_if<CreatedDirectoryEntry>(&entry)) return "Remove: " + directory->label;
  return "Undo: " + std::get<PlatformThemeEntry>(entry).restore.summary;
}

void write_string_list(JsonWriter& writer, std::string_view key, const std::vector<std::string>& list) {
  writer.key(key);
  JsonCodec<std::vector<std::string>>::write(writer, list);
}

}  // namespace

void JsonCodec<SnapshotPlan>::write(JsonWriter& writer, const SnapshotPlan& plan) {
  writer.begin_object();
  writer.member("snapshotId", plan.snapshot_id);
  writer.member("packName", plan.pack_name);
  write_string_list(writer, "steps", plan.steps);
  writer.member("status", json_word(plan.status));
  write_string_list(writer, "unavailable", plan.unavailable);
  writer.end_object();
}

Result<std::vector<SnapshotSummary>> list_snapshots(AppState& state) {
  std::vector<SnapshotRecord> records;
  {
    // A row whose columns cannot be read fails the whole list; one whose entry text cannot be
    // parsed still comes through, with entries_readable false.
    auto db = state.db.lock();
    // Snapshots made within one millisecond keep their creation order.
    auto query = TRY(db->prepare("SELECT * FROM snapshots ORDER BY created_at DESC, rowid DESC"));
    while (TRY(query.step())) records.push_back(TRY(read_snapshot_row(query)));
  }
  // The summaries ask the file system; that happens with the lock released.
  std::vector<SnapshotSummary> summaries;
  summaries.reserve(records.size());
  for (const SnapshotRecord& record : records) summaries.push_back(build_snapshot_summary(record));
  return summaries;
}

Result<SnapshotSummary> get_snapshot_summary(AppState& state, std::string_view snapshot_id) {
  const SnapshotRecord record = TRY(load_snapshot(state, snapshot_id));
  return build_snapshot_summary(record);
}

Result<SnapshotPlan> plan_snapshot_restore(AppState& state, std::string_view snapshot_id) {
  const SnapshotRecord record = TRY(load_snapshot(state, snapshot_id));
  SnapshotPlan plan;
  plan.snapshot_id = record.id;
  plan.pack_name = record.pack_name;
  // Each entry lands in exactly one list, in snapshot order. A wallpaper whose files are both gone
  // plus three documents gives three steps, one unavailable label and the status Damaged.
  for (const SnapshotEntry& entry : record.entries) {
    if (snapshot_entry_intact(entry)) {
      plan.steps.push_back(plan_step(record, entry));
    } else {
      plan.unavailable.push_back(snapshot_entry_label(entry));
    }
  }
  plan.status = plan.unavailable.empty() ? SnapshotStatus::Complete : SnapshotStatus::Damaged;
  return plan;
}

Result<SnapshotSummary> rename_snapshot(AppState& state, std::string_view snapshot_id, std::string_view label) {
  // The label is checked as given, before the lock is taken, so a refused label never reaches the
  // database.
  TRY_VOID(check_text_field("label", label, 80));
  {
    auto db = state.db.lock();
    auto update = TRY(db->prepare("UPDATE snapshots SET label = ?1 WHERE id = ?2"));
    TRY_VOID(update.bind_all(trim_white_space(label), snapshot_id).run());
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // id. It is read under the same lock, before another statement can alter it.
    if (db->changes() == 0) return fail(new_app_error(ErrorCode::NotFound, "That snapshot no longer exists."));
  }
  // The lock has to be released by now, because load_snapshot takes it again.
  return get_snapshot_summary(state, snapshot_id);
}

Result<SnapshotRecord> load_latest_unrestored_snapshot(AppState& state) {
  auto db = state.db.lock();
  auto query = TRY(db->prepare(
      "SELECT * FROM snapshots WHERE restore_status = 'notRestored' ORDER BY created_at DESC, rowid DESC LIMIT 1"));
  // Restored, partially restored and failed snapshots are filtered out by the query, so this can
  // be reached while the table still has rows.
  if (!TRY(query.step())) {
    return fail(with_error_hint(new_app_error(ErrorCode::NotFound, "There is no previous setup to restore."),
                                "A snapshot is saved automatically each time you apply a pack."));
  }
  return read_snapshot_row(query);
}

}  // namespace tamber
