/*
 * Stores finished installs in the installation_history table and reads them back.
 * record_install_history flattens an InstallAttempt into one row, with the operation records and
 * the log as JSON text; load_install_history selects the newest rows and read_history_row rebuilds
 * a HistoryEntry from each. Both take the lock from state.db and hold it until they return. The
 * SELECT list, the column numbers in read_history_row, the INSERT list and its bound values share
 * one order, so a new column has to go into all four.
 */
#include "install/install_history.h"

#include <array>
#include <limits>

#include "json/reader.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// In the order of the InstallResult enumerators. The word is also what the result column stores,
// so renaming one leaves older rows with the old word.
constexpr std::array<std::string_view, 3> kResultWords{"completed", "failed", "rolledBack"};

constexpr std::size_t kHistoryLimit = 100;

// Equal start times (two installs in one millisecond) keep their insertion order.
constexpr std::string_view kSelectHistory =
    "SELECT id, pack_id, pack_name, pack_version, started_at, finished_at, duration_ms, result, snapshot_id, "
    "sandboxed, message, operations_json, log_json FROM installation_history "
    "ORDER BY started_at DESC, rowid DESC LIMIT ?1";

// Columns count from 0 here while placeholders count from 1: sandboxed is column 9 but is bound as
// ?10. The first column that cannot be read gives up the row.
Result<HistoryEntry> read_history_row(const Statement& row) {
  HistoryEntry entry;
  entry.id = TRY(row.column_text(0));
  entry.pack_id = TRY(row.column_text(1));
  entry.pack_name = TRY(row.column_text(2));
  entry.pack_version = TRY(row.column_text(3));
  entry.started_at = TRY(row.column_text(4));
  entry.finished_at = TRY(row.column_text(5));
  entry.duration_ms = TRY(row.column_int64(6));
  entry.result = TRY(row.column_text(7));
  entry.snapshot_id = TRY(row.column_optional_text(8));
  const std::int64_t sandboxed = TRY(row.column_int64(9));
  // The flag is read as 64 bits and has to fit in 32 before it is reduced to a bool: 0 gives
  // false, 1 and -1 give true, and 2147483648 is an error.
  if (sandboxed < std::numeric_limits<std::int32_t>::min() || sandboxed > std::numeric_limits<std::int32_t>::max()) {
    return fail(app_error_from_sqlite("installation_history.sandboxed is out of range for a 32-bit integer"));
  }
  entry.sandboxed = sandboxed != 0;
  entry.message = TRY(row.column_text(10));
  const std::string operations_json = TRY(row.column_text(11));
  const std::string log_json = TRY(row.column_text(12));
  // A damaged list empties that list alone; the rest of the entry still reads.
  entry.operations = deserialize_operation_records(operations_json).value_or(std::vector<OperationRecord>{});
  entry.log = read_json_text<std::vector<std::string>>(log_json).value_or(std::vector<std::string>{});
  return entry;
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<InstallResult>) { return kResultWords; }

void JsonCodec<HistoryEntry>::write(JsonWriter& writer, const HistoryEntry& entry) {
  writer.begin_object();
  writer.member("id", entry.id);
  writer.member("packId", entry.pack_id);
  writer.member("packName", entry.pack_name);
  writer.member("packVersion", entry.pack_version);
  writer.member("startedAt", entry.started_at);
  writer.member("finishedAt", entry.finished_at);
  writer.member("durationMs", entry.duration_ms);
  writer.member("result", entry.result);
  writer.member("snapshotId", entry.snapshot_id);
  writer.member("sandboxed", entry.sandboxed);
  writer.member("message", entry.message);
  serialize_operation_records_field(writer, entry.operations);
  writer.key("log");
  JsonCodec<std::vector<std::string>>::write(writer, entry.log);
  writer.end_object();
}

Result<void> record_install_history(AppState& state, const InstallAttempt& attempt, InstallResult result,
                                    std::string_view message) {
  // Both texts are built before the lock is taken, which keeps the serializing out of the time the
  // database is held.
  const std::string operations_json = operation_records_json(attempt.records);
  const std::string log_json = write_json_text(attempt.log);
  auto db = state.db.lock();
  const std::string id = state.ids->new_id();
  const std::string finished_at = current_timestamp(*state.clock);
  auto insert = TRY(
      db->prepare("INSERT INTO installation_history (id, pack_id, pack_name, pack_version, started_at, finished_at, "
                  "duration_ms, result, snapshot_id, sandboxed, message, operations_json, log_json) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
  // Durations beyond the signed range cannot happen in practice; they are held at its top.
  const auto duration =
      static_cast<std::int64_t>(std::min<std::uint64_t>(attempt.duration_ms, std::numeric_limits<std::int64_t>::max()));
  // The arguments fill ?1 to ?13 by position, so they must follow the column list above: the
  // result, for example, is eighth in both.
  insert.bind_all(id, attempt.pack_id, attempt.pack_name, attempt.pack_version, attempt.started_at, finished_at,
                  duration, json_word(result), attempt.snapshot_id, attempt.sandboxed, message, operations_json,
                  log_json);
  return insert.run();
}

Result<std::vector<HistoryEntry>> load_install_history(AppState& state) {
  auto db = state.db.lock();
  auto select = TRY(db->prepare(kSelectHistory));
  // With 150 rows stored, the 50 with the earliest start times are left out of the answer; they
  // stay in the table.
  select.bind_all(static_cast<std::int64_t>(kHistoryLimit));
  std::vector<HistoryEntry> history;
  while (TRY(select.step())) history.push_back(TRY(read_history_row(select)));
  // A table without rows gives an empty list, not an error.
  return history;
}

void serialize_install_history_field(JsonWriter& writer, const std::vector<HistoryEntry>& history) {
  writer.key("history");
  JsonCodec<std::vector<HistoryEntry>>::write(writer, history);
}

}  // namespace tamber
