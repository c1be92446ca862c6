#include "install/installed_pack.h"

#include "catalogue/pack_listing.h"
#include "state/app_state.h"

namespace tamber {
namespace {

std::string component_ids_json(const std::vector<OperationRecord>& records) {
  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (const OperationRecord& record : records) ids.push_back(record.component_id);
  return write_json_text(ids);
}

// The restore point an install of a pack already applied keeps. Its own
// snapshot holds the pack's own look, so undoing to it would change nothing:
// the earlier restore point, taken before the pack first came, stays while it
// is still there to restore and the install is the same (same version, same
// mode, the same components applied, so the same things changed). A pack
// edited in between changes other things, whose undo only its new snapshot holds.
// Nor does it stay once a snapshot taken before it has been restored since (a
// restore that put nothing back changed nothing): the user went back past the
// pack's arrival, and only the new snapshot holds the setup the re-install
// replaces. A snapshot taken after the restore point (a cut-off or rolled-back
// install's) holds the pack applied over that same earlier setup, so restoring
// it leaves the restore point true. The restore marks the row, since the
// snapshot restored may be deleted or pruned before the re-install.
Result<std::optional<std::string>> restore_point_to_keep(Database& db, std::string_view pack_id,
                                                         std::string_view pack_version, bool sandboxed,
                                                         std::string_view components_json) {
  auto select = TRY(db.prepare(
      "SELECT installed_packs.snapshot_id FROM installed_packs JOIN snapshots AS kept "
      "ON kept.id = installed_packs.snapshot_id "
      "WHERE installed_packs.pack_id = ?1 AND installed_packs.pack_version = ?2 AND installed_packs.sandboxed = ?3 "
      "AND installed_packs.components_json = ?4 AND installed_packs.restored_past = 0 "
      "AND kept.restore_status IN ('notRestored', 'failed') "
      "AND NOT EXISTS (SELECT 1 FROM snapshots AS earlier WHERE earlier.created_at < kept.created_at "
      "AND earlier.restored_at >= kept.created_at AND earlier.restore_status IN ('restored', 'partiallyRestored'))"));
  select.bind_all(pack_id, pack_version, sandboxed, components_json);
  if (!TRY(select.step())) return std::optional<std::string>();
  return std::optional<std::string>(TRY(select.column_text(0)));
}

Result<void> replace_applied_pack(Database& db, std::string_view pack_id, std::string_view installed_at,
                                  std::string_view pack_version, std::optional<std::string> snapshot_id,
                                  std::string_view components_json, bool sandboxed) {
  auto transaction = TRY(db.begin());
  if (auto kept = TRY(restore_point_to_keep(db, pack_id, pack_version, sandboxed, components_json))) snapshot_id = kept;
  TRY_VOID(db.execute("DELETE FROM installed_packs"));
  auto insert = TRY(db.prepare(
      "INSERT INTO installed_packs (pack_id, installed_at, pack_version, snapshot_id, status, components_json, "
      "sandboxed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  insert.bind_all(pack_id, installed_at, pack_version, snapshot_id, "applied", components_json, sandboxed);
  TRY_VOID(insert.run());
  return transaction.commit();
}

// The column and the listing's copy both count the download; neither is worth failing an install for.
void count_download(Database& db, std::string_view pack_id) {
  if (auto update = db.prepare("UPDATE packs SET download_count = download_count + 1 WHERE id = ?1")) {
    update->bind_all(pack_id);
    (void)update->run();
  }
  auto select = db.prepare("SELECT listing_json FROM packs WHERE id = ?1");
  if (!select) return;
  select->bind_all(pack_id);
  auto found = select->step();
  if (!found || !*found) return;
  auto text = select->column_text(0);
  if (!text) return;
  auto listing = parse_pack_listing(*text);
  if (!listing) return;
  listing->download_count += 1;
  if (auto store = db.prepare("UPDATE packs SET listing_json = ?1 WHERE id = ?2")) {
    store->bind_all(serialize_pack_listing(*listing), pack_id);
    (void)store->run();
  }
}

// The row the clause picks; none when there is none or it cannot be read.
template <class... Bound>
std::optional<InstalledPackRow> load_row_where(AppState& state, std::string_view clause, const Bound&... bound) {
  auto db = state.db.lock();
  auto row = [&]() -> Result<std::optional<InstalledPackRow>> {
    auto select = TRY(db->prepare(
        "SELECT pack_id, installed_at, pack_version, snapshot_id, status, components_json, sandboxed "
        "FROM installed_packs " +
        std::string(clause)));
    select.bind_all(bound...);
    if (!TRY(select.step())) return std::optional<InstalledPackRow>();
    InstalledPackRow read;
    read.pack_id = TRY(select.column_text(0));
    read.installed_at = TRY(select.column_text(1));
    read.pack_version = TRY(select.column_text(2));
    read.snapshot_id = TRY(select.column_optional_text(3));
    read.status = TRY(select.column_text(4));
    read.components_json = TRY(select.column_text(5));
    read.sandboxed = TRY(select.column_int64(6));
    return std::optional<InstalledPackRow>(std::move(read));
  }();
  if (!row) return std::nullopt;
  return std::move(*row);
}

}  // namespace

Result<void> record_installed_pack(AppState& state, std::string_view pack_id, std::string_view pack_version,
                                   const std::optional<std::string>& snapshot_id,
                                   const std::vector<OperationRecord>& records, bool sandboxed) {
  const std::string components_json = component_ids_json(records);
  {
    auto db = state.db.lock();
    TRY_VOID(replace_applied_pack(*db, pack_id, current_timestamp(*state.clock), pack_version, snapshot_id,
                                  components_json, sandboxed));
  }
  auto db = state.db.lock();
  count_download(*db, pack_id);
  return {};
}

std::optional<InstalledPackRow> load_installed_pack_row(AppState& state, std::string_view pack_id) {
  return load_row_where(state, "WHERE pack_id = ?1", pack_id);
}

std::optional<InstalledPackRow> load_applied_pack_row(AppState& state) { return load_row_where(state, "LIMIT 1"); }

}  // namespace tamber
