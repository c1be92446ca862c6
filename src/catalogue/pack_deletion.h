// Removing packs from the catalogue. Imported and created packs can be removed;
// built-in packs cannot (they come back at every start), nor the pack that is
// applied at the moment. An imported pack's folder goes with it; a created
// pack's folder is its creator project's, which outlives the catalogue entry.
#pragma once

#include <string_view>

#include "core/result.h"
#include "state/app_state.h"

namespace tamber {

/// Deletes the pack's favourite, applied-pack and pack rows in one
/// transaction; nothing stays deleted when one statement fails. An id without
/// rows is no error. Rows of other tables that name the pack (validation
/// reports, history, snapshots, its creator) stay. Takes the lock itself.
Result<void> delete_pack_rows(LockedDatabase& db, std::string_view pack_id);

/// The work of `pack_delete`. Fails with NotFound for an unknown id, Conflict
/// for a built-in or an applied pack, the file error when the folder cannot be
/// removed (the rows then stay) and the database error otherwise.
Result<void> delete_pack(AppState& state, std::string_view pack_id);

}  // namespace tamber
