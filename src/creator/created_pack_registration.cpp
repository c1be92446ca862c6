/*
 * Writes a creator project into the catalogue as a pack of origin "created". The manifest is
 * validated against the folder's inventory, the id is checked against the stored origin, and then
 * the creator and the pack are upserted. The id checks share one query for the origin, and they
 * expect the caller to hold the database lock.
 */
#include "creator/created_pack_registration.h"

#include <fmt/format.h>

#include "catalogue/creators.h"
#include "catalogue/pack_listing.h"
#include "catalogue/pack_record.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"

namespace tamber {
namespace {

// Both times are set to the same moment.
PackListing created_listing(const PackManifest& manifest, const std::string& now, std::uint64_t size_bytes) {
  PackListing listing;
  listing.categories = manifest.tags;
  listing.published_at = now;
  listing.updated_at = now;
  listing.size_bytes = size_bytes;
  return listing;
}

// Three outcomes are kept apart: a database error, an empty optional when no row has the id, and
// the stored origin text.
Result<std::optional<std::string>> stored_origin(Database& db, std::string_view pack_id) {
  auto statement = TRY(db.prepare("SELECT origin FROM packs WHERE id = ?1"));
  statement.bind_all(pack_id);
  if (!TRY(statement.step())) return std::optional<std::string>();
  std::string origin = TRY(statement.column_text(0));
  return std::optional<std::string>(std::move(origin));
}

}  // namespace

Result<bool> catalogue_has_pack(Database& db, std::string_view pack_id) {
  const std::optional<std::string> origin = TRY(stored_origin(db, pack_id));
  return origin.has_value();
}

Result<bool> pack_id_belongs_elsewhere(Database& db, std::string_view pack_id) {
  const std::optional<std::string> origin = TRY(stored_origin(db, pack_id));
  // An id that is not in the catalogue belongs to nobody and gives false, as does one whose origin
  // is "created".
  return origin && *origin != pack_origin_text(PackOrigin::Created);
}

Result<void> check_pack_id_is_the_projects(Database& db, std::string_view pack_id) {
  // Saving a project again passes here, because its own earlier row has the origin "created".
  if (!TRY(pack_id_belongs_elsewhere(db, pack_id))) return {};
  return fail(with_error_hint(
      new_app_error(ErrorCode::Conflict,
                    fmt::format("The id \"{}\" already belongs to another pack in your library.", pack_id)),
      "Create a new project if you need a different id."));
}

Result<void> write_created_pack_rows(Database& db, const Clock& clock, const PackManifest& manifest,
                                     const std::filesystem::path& project_folder, const PackInventory& inventory) {
  const ValidationReport report = validate_manifest(manifest, inventory, clock);
  // Read once, so that the listing and the creator carry the same time.
  const std::string now = current_timestamp(clock);
  const PackListing listing = created_listing(manifest, now, inventory_total_size(inventory));
  const CreatorSummary creator = creator_to_register(manifest.author, now);
  // This has to come before both upserts: a refused id then leaves the creator's row and the other
  // pack's row untouched.
  TRY_VOID(check_pack_id_is_the_projects(db, manifest.id));
  TRY_VOID(upsert_creator(db, creator));
  return upsert_pack(db, manifest, listing, PackOrigin::Created, project_folder, derive_validation_state(report));
}

Result<void> register_created_pack(AppState& state, const PackManifest& manifest,
                                   const std::filesystem::path& project_folder) {
  // The folder is walked before the lock is taken, so that slow disk work does not hold up other
  // users of the database.
  const PackInventory inventory = inventory_pack_folder(project_folder);
  // The guard must live until the rows are written; it gives the lock back when the function
  // returns.
  auto db = state.db.lock();
  return write_created_pack_rows(*db, *state.clock, manifest, project_folder, inventory);
}

}  // namespace tamber
