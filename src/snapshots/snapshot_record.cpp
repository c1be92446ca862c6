/*
 * Turns a row of the `snapshots` table into a record, and a record into the summary and JSON shown
 * to the page. A column that cannot be read fails the row, while unreadable JSON inside the
 * components, log or entries column only leaves that list empty. Loading by id holds the database
 * lock; building a summary needs no database, only the record and the file system.
 */
#include "snapshots/snapshot_record.h"

#include <array>
#include <limits>

#include "core/byte_size.h"
#include "json/writer.h"
#include "state/app_state.h"

namespace tamber {
namespace {

constexpr std::array<std::string_view, 2> kSnapshotStatusWords{"complete", "damaged"};

// Columns are found by name because the queries use SELECT *, where positions follow the table's
// layout. The error from either lookup or read goes up to the caller.
Result<std::string> text_column(const Statement& row, std::string_view name) {
  const int column = TRY(row.column_index(name));
  return row.column_text(column);
}

// The fault is dropped on purpose of the return type: a damaged list costs its own content, not
// the whole row.
std::vector<std::string> string_list_or_empty(std::string_view text) {
  auto list = parse_string_list_json(text);
  return list ? std::move(*list) : std::vector<std::string>{};
}

void write_string_list(JsonWriter& writer, std::string_view key, const std::vector<std::string>& list) {
  writer.key(key);
  JsonCodec<std::vector<std::string>>::write(writer, list);
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<SnapshotStatus>) { return kSnapshotStatusWords; }

Result<std::int64_t> read_integer_column(const Statement& row, std::string_view column) {
  const int index = TRY(row.column_index(column));
  return row.column_int64(index);
}

Result<bool> read_sandboxed_flag(const Statement& row) {
  const std::int64_t value = TRY(read_integer_column(row, "sandboxed"));
  // Within the 32-bit range every value but 0 counts as true, so 1 and -7 both mean sandboxed;
  // 2147483648 is one past the upper limit and fails the row.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return fail(app_error_from_sqlite("column sandboxed holds a value outside the 32-bit range"));
  }
  return value != 0;
}

// The statement must stand on a row, after a step that returned true. The columns are all read
// before the JSON is parsed, so a column error ends the read first.
Result<SnapshotRecord> read_snapshot_row(const Statement& row) {
  SnapshotRecord record;
  const std::string entries_json = TRY(text_column(row, "entries_json"));
  const std::string components_json = TRY(text_column(row, "components_json"));
  const std::string log_json = TRY(text_column(row, "log_json"));
  const std::string restore_status = TRY(text_column(row, "restore_status"));
  record.id = TRY(text_column(row, "id"));
  record.created_at = TRY(text_column(row, "created_at"));
  record.pack_id = TRY(text_column(row, "pack_id"));
  record.pack_name = TRY(text_column(row, "pack_name"));
  record.pack_version = TRY(text_column(row, "pack_version"));
  record.label = TRY(text_column(row, "label"));
  record.sandboxed = TRY(read_sandboxed_flag(row));
  // This column may be NULL, for a snapshot without a restore time, so it is read as an optional
  // text instead of through text_column.
  const int restored_at = TRY(row.column_index("restored_at"));
  record.restored_at = TRY(row.column_optional_text(restored_at));
  record.size_bytes = TRY(read_integer_column(row, "size_bytes"));

  record.components = string_list_or_empty(components_json);
  auto entries = parse_snapshot_entries_json(entries_json);
  // Keeps an unreadable list apart from one that is really empty, since `entries` is empty in both
  // cases.
  record.entries_readable = entries.has_value();
  if (entries) record.entries = std::move(*entries);
  record.log = string_list_or_empty(log_json);
  record.restore_status = parse_restore_status(restore_status);
  return record;
}

// Takes the lock itself and keeps it until the row is read into the record, so the result no
// longer depends on the statement. An id without a row gives NotFound.
Result<SnapshotRecord> load_snapshot(AppState& state, std::string_view snapshot_id) {
  auto db = state.db.lock();
  auto query = TRY(db->prepare("SELECT * FROM snapshots WHERE id = ?1"));
  query.bind_all(snapshot_id);
  if (!TRY(query.step())) return fail(new_app_error(ErrorCode::NotFound, "That snapshot no longer exists."));
  return read_snapshot_row(query);
}

SnapshotSummary build_snapshot_summary(const SnapshotRecord& record) {
  SnapshotSummary summary;
  summary.id = record.id;
  summary.created_at = record.created_at;
  summary.pack_id = record.pack_id;
  summary.pack_name = record.pack_name;
  summary.pack_version = record.pack_version;
  summary.label = record.label;
  summary.sandboxed = record.sandboxed;
  summary.components = record.components;
  summary.log = record.log;
  summary.restore_status = record.restore_status;
  summary.restored_at = record.restored_at;
  // A negative stored size cannot come from a folder walk; show it as nothing.
  summary.size_bytes = record.size_bytes < 0 ? 0 : static_cast<std::uint64_t>(record.size_bytes);
  summary.size_display = format_byte_size(summary.size_bytes);
  summary.items.reserve(record.entries.size());
  for (const SnapshotEntry& entry : record.entries) {
    // The label is added whether or not the entry is intact, so `items` also names what can no
    // longer be put back.
    summary.items.push_back(snapshot_entry_label(entry));
    // One entry that is not intact settles the status. Testing the status first spares the later
    // entries their file checks, and nothing sets it back to Complete.
    if (summary.status == SnapshotStatus::Complete && !snapshot_entry_intact(entry)) {
      summary.status = SnapshotStatus::Damaged;
    }
  }
  return summary;
}

// The entries themselves are not written, only their labels under "items"; both statuses go out as
// words. The size appears twice, as a number and as display text made from that same number.
void JsonCodec<SnapshotSummary>::write(JsonWriter& writer, const SnapshotSummary& summary) {
  writer.begin_object();
  writer.member("id", summary.id);
  writer.member("createdAt", summary.created_at);
  writer.member("packId", summary.pack_id);
  writer.member("packName", summary.pack_name);
  writer.member("packVersion", summary.pack_version);
  writer.member("label", summary.label);
  writer.member("sandboxed", summary.sandboxed);
  write_string_list(writer, "components", summary.components);
  write_string_list(writer, "items", summary.items);
  write_string_list(writer, "log", summary.log);
  writer.member("status", json_word(summary.status));
  writer.member("restoreStatus", json_word(summary.restore_status));
  writer.member("restoredAt", summary.restored_at);
  writer.member("sizeBytes", summary.size_bytes);
  writer.member("sizeDisplay", summary.size_display);
  writer.end_object();
}

}  // namespace tamber
