// The applied pack: the single row of `installed_packs`, replaced by every
// successful install. Its `snapshot_id` names the applied pack's restore
// point, which pruning and deletion leave alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "install/operation_record.h"

namespace tamber {

struct AppState;

/// Replaces whatever pack was applied by this one, in one transaction, so a
/// failed write leaves the previous row (and its restore point's protection)
/// in place. The same pack installed again in the same way keeps its earlier
/// restore point while that can still be restored and no snapshot taken before
/// it has been restored since (whether or not that snapshot is still kept).
/// Then counts a download for the pack, best effort: a failure of that count
/// is dropped. Takes the database lock.
Result<void> record_installed_pack(AppState& state, std::string_view pack_id, std::string_view pack_version,
                                   const std::optional<std::string>& snapshot_id,
                                   const std::vector<OperationRecord>& records, bool sandboxed);

/// The row of `installed_packs` as stored, to be put back unchanged.
struct InstalledPackRow {
  std::string pack_id;
  std::string installed_at;
  std::string pack_version;
  std::optional<std::string> snapshot_id;
  std::string status;
  std::string components_json;
  std::int64_t sandboxed = 1;
  friend bool operator==(const InstalledPackRow&, const InstalledPackRow&) = default;
};

/// The row of this pack, when it is the applied one; nothing when it is not
/// or the row cannot be read. Takes the database lock.
std::optional<InstalledPackRow> load_installed_pack_row(AppState& state, std::string_view pack_id);

/// The row of the applied pack, whichever it is; nothing when no pack is
/// applied or the row cannot be read. Takes the database lock.
std::optional<InstalledPackRow> load_applied_pack_row(AppState& state);

}  // namespace tamber
