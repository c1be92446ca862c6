// Installation history: one row of `installation_history` per install whose
// steps ran, written when the install ends (completed, failed or rolled back)
// and never changed afterwards; and InstallAttempt, the bookkeeping a running
// install carries to that end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/result.h"
#include "install/operation_record.h"
#include "json/codec.h"

namespace tamber {

struct AppState;

/// What one running install has gathered so far.
struct InstallAttempt {
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  std::string started_at;
  std::uint64_t duration_ms = 0;  // measured after the last step ran
  bool sandboxed = true;
  std::optional<std::string> snapshot_id;
  std::vector<OperationRecord> records;
  std::vector<std::string> log;  // one line per event of the install
};

/// "completed": every step succeeded; "failed": a step failed and nothing was
/// put back; "rolledBack": a step failed and the snapshot was restored.
enum class InstallResult : std::uint8_t { Completed, Failed, RolledBack };
std::span<const std::string_view> json_words(std::type_identity<InstallResult>);

/// One install attempt as the history answers it.
struct HistoryEntry {
  std::string id;
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  std::string started_at;
  std::string finished_at;
  std::int64_t duration_ms = 0;
  std::string result;  // as stored
  std::optional<std::string> snapshot_id;
  bool sandboxed = true;
  std::string message;
  std::vector<OperationRecord> operations;
  std::vector<std::string> log;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

/// Keys id, packId, packName, packVersion, startedAt, finishedAt, durationMs,
/// result, snapshotId (null when none), sandboxed, message, operations, log.
template <>
struct JsonCodec<HistoryEntry> {
  static void write(JsonWriter& writer, const HistoryEntry& entry);
};

/// Inserts the attempt's row with a new id, the current time as finished_at,
/// the result and the install's final sentence. Takes the database lock.
Result<void> record_install_history(AppState& state, const InstallAttempt& attempt, InstallResult result,
                                    std::string_view message);

/// The newest 100 attempts, newest first. An unreadable operations or log text
/// gives that entry an empty list; a row that cannot be read fails the whole
/// read with the database error. Takes the database lock.
Result<std::vector<HistoryEntry>> load_install_history(AppState& state);

/// The member "history" with the entries in order.
void serialize_install_history_field(JsonWriter& writer, const std::vector<HistoryEntry>& history);

}  // namespace tamber
