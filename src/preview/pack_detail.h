// The pack detail: everything the Pack detail page shows about one pack except
// the preview and the compatibility check, which the page asks for separately:
// its summary, full manifest, what each component would do on this PC, the
// permissions it declares, its version history and screenshots, up to four
// related packs and its creator's pack count. Nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "catalogue/pack_listing.h"
#include "catalogue/pack_summary.h"
#include "core/result.h"
#include "install/component_change.h"
#include "json/codec.h"
#include "manifest/model.h"
#include "platform/theme_platform.h"
#include "state/app_state.h"

namespace tamber {

inline constexpr std::size_t kRelatedPackLimit = 4;

/// One declared permission; its label is the permission's own word.
struct PackPermission {
  PermissionScope id = PermissionScope::Wallpaper;
  std::string explanation;

  friend bool operator==(const PackPermission&, const PackPermission&) = default;
};

struct PackDetail {
  PackSummary summary;
  PackManifest manifest;
  std::vector<ComponentChange> changes;
  std::vector<PackPermission> permissions;
  std::vector<VersionEntry> version_history;
  std::vector<ArtworkSpec> screenshots;
  std::vector<PackSummary> related;
  std::uint32_t creator_pack_count = 0;
};

/// "Change your desktop wallpaper", ...
std::string_view permission_explanation(PermissionScope scope);

/// One change per component, in manifest order, as the catalogue shows them:
/// the support of the component's type on Windows (whatever the mode, and
/// never "unavailable": a component scoped to another platform keeps its
/// type's support) and that type's explanation.
std::vector<ComponentChange> catalogue_component_changes(const PackManifest& manifest, const ThemePlatform& platform);

/// The related packs of the pack at `position`: every other pack sharing one
/// of its categories, or failing that one of its tags (exact matches), most
/// downloaded first with ties in catalogue order, at most four.
std::vector<std::size_t> related_positions(const LoadedCatalogue& catalogue, std::size_t position);

/// The detail of the pack at `position` of a loaded catalogue.
PackDetail pack_detail_of(const LoadedCatalogue& catalogue, std::size_t position, const ThemePlatform& platform);

/// Loads the catalogue and builds the detail of one pack. Fails with NotFound
/// "That pack is not in your catalogue." or the database error.
Result<PackDetail> build_pack_detail(AppState& state, std::string_view pack_id);

void serialize_pack_detail(JsonWriter& writer, const PackDetail& detail);

template <>
struct JsonCodec<PackDetail> {
  static void write(JsonWriter& writer, const PackDetail& detail) { serialize_pack_detail(writer, detail); }
};

}  // namespace tamber
