// The one validator of the system: checks a pack's manifest together with the
// inventory of its folder and answers a report of every problem found, in the
// order found. Validation never fails; a pack is valid when the report has no
// errors. It reads no file and no database, so it may run for several packs
// at once.
//
//   const PackInventory inventory = inventory_pack_folder(folder);
//   const ValidationReport report = validate_manifest(manifest, inventory);
#pragma once

#include "core/clock.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "safety/pack_inventory.h"

namespace tamber {

/// The manifest schema version this build understands.
inline constexpr std::uint32_t kSupportedSchemaVersion = 1;

/// The report of the manifest against the folder's inventory. An empty
/// inventory leaves the presence and size of referenced files unchecked. The
/// clock is read once, for `checkedAt`.
ValidationReport validate_manifest(const PackManifest& manifest, const PackInventory& inventory,
                                   const Clock& clock = system_clock());

}  // namespace tamber
