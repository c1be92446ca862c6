// The catalogue entry of a creator project: a pack of origin "created" whose
// files are the project folder, written again at every creation and save.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "manifest/model.h"
#include "safety/pack_inventory.h"
#include "state/app_state.h"

namespace tamber {

/// Validates the manifest against the folder (the report only gives the pack's
/// validation state and is not stored), then upserts the author's creator and
/// the pack under one hold of the lock. Refuses (conflict) an id that already
/// belongs to a bundled or imported pack, so a project never takes over another
/// pack's entry. Takes the lock itself.
Result<void> register_created_pack(AppState& state, const PackManifest& manifest,
                                   const std::filesystem::path& project_folder);

/// The same for a folder whose inventory the caller took, on a connection
/// whose lock the caller holds (inside the caller's transaction, if any).
Result<void> write_created_pack_rows(Database& db, const Clock& clock, const PackManifest& manifest,
                                     const std::filesystem::path& project_folder, const PackInventory& inventory);

/// Whether the catalogue has a pack of this id, of any origin. Runs on a
/// connection whose lock the caller holds.
Result<bool> catalogue_has_pack(Database& db, std::string_view pack_id);

/// Whether the catalogue holds this id for a bundled or imported pack, whose
/// row and reports a project must never change. Runs on a connection whose
/// lock the caller holds.
Result<bool> pack_id_belongs_elsewhere(Database& db, std::string_view pack_id);

/// Refuses (conflict) a project's id that belongs to a bundled or imported
/// pack. Runs on a connection whose lock the caller holds.
Result<void> check_pack_id_is_the_projects(Database& db, std::string_view pack_id);

}  // namespace tamber
