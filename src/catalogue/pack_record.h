// Stored packs: the `packs` table, one row per pack whatever its origin, and
// PackRecord, the one in-memory value of a pack that the catalogue, the pack
// detail and preview, the install engine and validation work on. A row keeps
// the manifest and the listing as JSON (the authoritative content) plus flat
// copies of single facts made at every write. Deleting rows: pack_deletion.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/creators.h"
#include "catalogue/pack_listing.h"
#include "catalogue/pack_walk_stop.h"
#include "core/result.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "state/app_state.h"
#include "store/database.h"

namespace tamber {

enum class PackOrigin : std::uint8_t { Bundled = 0, Imported = 1, Created = 2 };

inline constexpr std::array<std::string_view, 3> kPackOriginWords{"bundled", "imported", "created"};
inline std::span<const std::string_view> json_words(std::type_identity<PackOrigin>) { return kPackOriginWords; }

/// "bundled", "imported" or "created".
std::string_view pack_origin_text(PackOrigin origin);

/// One pack as read from `packs` joined with its creator. The creator's pack
/// count is always 0 here.
struct PackRecord {
  std::string id;
  PackOrigin origin = PackOrigin::Imported;
  PackManifest manifest;
  PackListing listing;
  std::optional<std::string> install_dir;
  ValidationState validation_state = ValidationState::Unknown;
  CreatorSummary creator;
};

/// Fails with NotFound "That pack is not in your catalogue." when no pack (with
/// an existing creator) has this id, else with the database error. Takes the
/// connection's lock itself.
Result<PackRecord> load_pack_by_id(LockedDatabase& db, std::string_view id);

/// Every readable pack, in row order. A row whose manifest cannot be read is
/// left out. A step of the walk that fails (a damaged page of the file, a read
/// error) ends it there: the packs read until then are answered and the log
/// says which rows were left out. Fails with the database error only when the
/// query cannot be prepared. Takes the connection's lock itself.
Result<std::vector<PackRecord>> load_all_packs(LockedDatabase& db);

/// A pack with the SQLite row id of its `packs` row.
struct StoredPack {
  std::int64_t row_id = 0;
  PackRecord record;
};

/// The packs a walk read, in row order, and where it stopped when a step failed.
struct PackRows {
  std::vector<StoredPack> packs;
  std::optional<PackWalkStop> stopped;
};

/// load_all_packs with the row ids, on a connection the caller holds locked;
/// where the walk stopped early is answered, not logged.
Result<PackRows> read_all_pack_rows(Database& conn);
/// The same for the rows whose row ids lie from `first` to `last`, both
/// included, each handed to `take` in row order as it is read. Answers where
/// the walk stopped when a step failed.
Result<std::optional<PackWalkStop>> read_pack_rows_between(Database& conn, std::int64_t first, std::int64_t last,
                                                           const std::function<void(StoredPack pack)>& take);
/// The pack of one row; nothing when the row is gone, has no creator or cannot
/// be read (as the full read leaves it out). Fails with the database error.
Result<std::optional<PackRecord>> read_pack_row_by_row_id(Database& conn, std::int64_t row_id);

/// Inserts the pack's row, or rewrites an existing one except for the six
/// columns rating_average, rating_count, download_count, featured, staff_pick
/// and published_at, which keep their stored values (listing_json is replaced
/// whole). The manifest's author must already be a creator. Runs on a
/// connection whose lock the caller holds.
Result<void> upsert_pack(Database& conn, const PackManifest& manifest, const PackListing& listing,
                         PackOrigin origin, const std::filesystem::path& install_dir,
                         ValidationState validation_state);

}  // namespace tamber
