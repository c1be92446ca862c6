// SnapshotRecord: one row of the `snapshots` table in memory, as every reader
// of this module receives it, and its listing form SnapshotSummary. The JSON
// columns never fail a read: a column that does not decode is an empty list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/codec.h"
#include "snapshots/snapshot_entry.h"

namespace tamber {

struct AppState;
class Statement;

struct SnapshotRecord {
  std::string id;
  std::string created_at;
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  std::string label;
  std::vector<std::string> components;
  std::vector<SnapshotEntry> entries;  // in stored (capture) order
  std::vector<std::string> log;
  std::optional<std::string> restored_at;
  std::int64_t size_bytes = 0;
  bool sandboxed = true;
  RestoreStatus restore_status = RestoreStatus::NotRestored;
  /// False when `entries_json` did not decode (and `entries` is therefore empty).
  bool entries_readable = true;
  friend bool operator==(const SnapshotRecord&, const SnapshotRecord&) = default;
};

/// Reads the current row of a query that selects every column of `snapshots`.
Result<SnapshotRecord> read_snapshot_row(const Statement& row);
/// A named column of the current row as a signed 64-bit integer.
Result<std::int64_t> read_integer_column(const Statement& row, std::string_view column);
/// The `sandboxed` column: a 32-bit integer, any value but 0 is true.
Result<bool> read_sandboxed_flag(const Statement& row);

/// Fails with NotFound "That snapshot no longer exists." when no row has the id.
Result<SnapshotRecord> load_snapshot(AppState& state, std::string_view snapshot_id);

/// Whether the snapshot's saved wallpaper files are still on disk.
enum class SnapshotStatus { Complete, Damaged };
std::span<const std::string_view> json_words(std::type_identity<SnapshotStatus>);

/// A snapshot as the page lists it.
struct SnapshotSummary {
  std::string id;
  std::string created_at;
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  std::string label;
  bool sandboxed = true;
  std::vector<std::string> components;
  std::vector<std::string> items;
  std::vector<std::string> log;
  SnapshotStatus status = SnapshotStatus::Complete;
  RestoreStatus restore_status = RestoreStatus::NotRestored;
  std::optional<std::string> restored_at;
  std::uint64_t size_bytes = 0;
  std::string size_display;
  friend bool operator==(const SnapshotSummary&, const SnapshotSummary&) = default;
};

/// Never fails; asks the file system whether each entry is intact.
SnapshotSummary build_snapshot_summary(const SnapshotRecord& record);

/// Keys id, createdAt, packId, packName, packVersion, label, sandboxed,
/// components, items, log, status, restoreStatus, restoredAt, sizeBytes, sizeDisplay.
template <>
struct JsonCodec<SnapshotSummary> {
  static void write(JsonWriter& writer, const SnapshotSummary& summary);
};

}  // namespace tamber
