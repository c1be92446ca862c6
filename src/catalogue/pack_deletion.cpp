#include "catalogue/pack_deletion.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "catalogue/pack_record.h"
#include "safety/path_within_root.h"

namespace tamber {
namespace {

Result<bool> is_applied(LockedDatabase& db, std::string_view pack_id) {
  auto connection = db.lock();
  auto statement = TRY(connection->prepare("SELECT 1 FROM installed_packs WHERE pack_id = ?1"));
  statement.bind_all(pack_id);
  return statement.step();
}

// Only an imported pack owns its folder. Anything that does not resolve to a
// folder strictly inside packs/imported (missing, elsewhere, the root itself,
// a link leading out) is passed over untouched.
Result<void> remove_imported_folder(const AppPaths& paths, const PackRecord& record) {
  if (record.origin != PackOrigin::Imported || !record.install_dir) return {};
  const std::filesystem::path folder(*record.install_dir);
  if (!ensure_path_strictly_within_root(paths.imported, folder)) return {};
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) return fail(app_error_from_io(error, fmt::format("removing {}", folder.string())));
  return {};
}

}  // namespace

Result<void> delete_pack_rows(LockedDatabase& db, std::string_view pack_id) {
  auto connection = db.lock();
  auto transaction = TRY(connection->begin());
  for (std::string_view sql : {"DELETE FROM favorites WHERE pack_id = ?1", "DELETE FROM installed_packs WHERE pack_id = ?1",
                               "DELETE FROM packs WHERE id = ?1"}) {
    auto statement = TRY(connection->prepare(sql));
    statement.bind_all(pack_id);
    TRY_VOID(statement.run());
  }
  return transaction.commit();
}

Result<void> delete_pack(AppState& state, std::string_view pack_id) {
  const PackRecord record = TRY(load_pack_by_id(state.db, pack_id));
  if (record.origin == PackOrigin::Bundled) {
    return fail(with_error_hint(new_app_error(ErrorCode::Conflict, "Bundled packs cannot be removed."),
                                "They are restored automatically each time Tamber starts."));
  }
  // A failed look-up cannot tell an applied pack from another, so it ends the
  // command rather than removing what may be in use.
  if (TRY(is_applied(state.db, pack_id))) {
    return fail(with_error_hint(new_app_error(ErrorCode::Conflict, "This pack is currently applied."),
                                "Restore your previous setup first, then remove the pack."));
  }
  TRY_VOID(remove_imported_folder(state.paths, record));
  return delete_pack_rows(state.db, pack_id);
}

}  // namespace tamber
