/*
 * Gathers the details of one pack from a loaded catalogue and writes them as JSON.
 * build_pack_detail loads the catalogue, turns the pack id into a position and hands both to
 * pack_detail_of, which fills the detail from the record at that position, the platform's support
 * levels and the related packs. Positions index the catalogue's records without a range check, so
 * one must be used only with the catalogue it came from.
 */
#include "preview/pack_detail.h"

#include <algorithm>
#include <array>

#include "catalogue/pack_record.h"
#include "install/component_support_note.h"
#include "manifest/labels.h"
#include "manifest/manifest_writer.h"

namespace tamber {
namespace {

// Indexed by the numeric value of PermissionScope, so the order of the texts must match that enum.
constexpr std::array<std::string_view, 12> kPermissionExplanations{
    "Change your desktop wallpaper",
    "Change your lock screen image",
    "Add a cursor set to your Tamber library",
    "Add system sounds to your Tamber library",
    "Add desktop icons to your Tamber library",
    "Show widgets on the Tamber desktop layer",
    "Show visual overlays on the Tamber desktop layer",
    "Change accent colours inside Tamber",
    "Change fonts inside Tamber",
    "Describe a taskbar appearance (preview only)",
    "Describe a Start menu appearance (preview only)",
    "Describe a window appearance (preview only)",
};

template <class T>
bool shares_any(const std::vector<T>& mine, const std::vector<T>& theirs) {
  // Compares each pair with ==, so an empty list on either side shares nothing. The nested search
  // costs the product of both lengths, which suits short lists such as tags.
  return std::any_of(theirs.begin(), theirs.end(),
                     [&](const T& value) { return std::find(mine.begin(), mine.end(), value) != mine.end(); });
}

void serialize_permissions(JsonWriter& writer, const std::vector<PackPermission>& permissions) {
  writer.key("permissions");
  writer.begin_array();
  for (const PackPermission& permission : permissions) {
    writer.begin_object();
    writer.member("id", json_word(permission.id));
    writer.member("label", json_word(permission.id));
    writer.member("explanation", permission.explanation);
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace

std::string_view permission_explanation(PermissionScope scope) {
  // The view points at a string literal and stays valid for the whole run; a scope outside the
  // table throws std::out_of_range.
  return kPermissionExplanations.at(static_cast<std::size_t>(scope));
}

// The pack preview calls this too, so the detail page and the preview describe a manifest's
// components alike.
std::vector<ComponentChange> catalogue_component_changes(const PackManifest& manifest, const ThemePlatform& platform) {
  std::vector<ComponentChange> changes;
  changes.reserve(manifest.components.size());
  for (const PackComponent& component : manifest.components) {
    changes.push_back(ComponentChange{
        .component_id = component.id,
        .component_type = component.type,
        .label = component_display_name(component),
        .target = component.target,
        .support = platform.component_support(component.type),
        .explanation = component_support_note(component.type),
        .interactive = is_interactive_component(component),
    });
  }
  return changes;
}

std::vector<std::size_t> related_positions(const LoadedCatalogue& catalogue, std::size_t position) {
  const PackRecord& shown = catalogue.records[position];
  // Taken from the order of all packs: the related ones keep that order among themselves.
  std::vector<std::size_t> related;
  // Walking the packs in download order means the first four matches are already the most
  // downloaded ones, so the loop can stop there without sorting. If the matches stand 2nd, 5th,
  // 6th, 9th and 12th in that order, the 12th is never compared.
  for (std::size_t candidate : ordered_positions(catalogue, CatalogSortKey::MostDownloaded)) {
    if (related.size() >= kRelatedPackLimit) break;
    const PackRecord& record = catalogue.records[candidate];
    // A pack shares its own categories and tags, so without this check it could be listed as
    // related to itself.
    if (record.id == shown.id) continue;
    if (shares_any(shown.listing.categories, record.listing.categories) ||
        shares_any(shown.manifest.tags, record.manifest.tags))
      related.push_back(candidate);
  }
  return related;
}

PackDetail pack_detail_of(const LoadedCatalogue& catalogue, std::size_t position, const ThemePlatform& platform) {
  const PackRecord& record = catalogue.records[position];
  PackDetail detail;
  detail.summary = catalogue.summarize(position);
  detail.manifest = record.manifest;
  detail.changes = catalogue_component_changes(record.manifest, platform);
  for (PermissionScope scope : record.manifest.permissions) {
    // The explanation is copied into a string that the detail owns.
    detail.permissions.push_back({scope, std::string(permission_explanation(scope))});
  }
  detail.version_history = record.listing.version_history;
  detail.screenshots = record.listing.screenshots;
  detail.related = catalogue.summarize(related_positions(catalogue, position));
  detail.creator_pack_count = catalogue.creator_pack_count(position);
  return detail;
}

Result<PackDetail> build_pack_detail(AppState& state, std::string_view pack_id) {
  // The snapshot stays in this local until the detail is built, so the position found in it still
  // refers to the same records.
  const CatalogueSnapshot catalogue = TRY(load_catalogue(state.db));
  const auto position = catalogue->position_of(pack_id);
  // An unknown id ends here, before the position is dereferenced.
  if (!position) return fail(new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue."));
  return pack_detail_of(*catalogue, *position, *state.platform);
}

// Members come out in the order of these calls, and each key() must be followed at once by its
// value.
void serialize_pack_detail(JsonWriter& writer, const PackDetail& detail) {
  writer.begin_object();
  writer.key("summary");
  serialize_pack_summary(writer, detail.summary);
  serialize_manifest_field(writer, detail.manifest);
  serialize_component_changes_field(writer, "changes", detail.changes);
  serialize_permissions(writer, detail.permissions);
  serialize_version_history(writer, detail.version_history);
  serialize_screenshots(writer, detail.screenshots);
  writer.key("related");
  JsonCodec<std::vector<PackSummary>>::write(writer, detail.related);
  writer.member("creatorPackCount", detail.creator_pack_count);
  writer.end_object();
}

}  // namespace tamber
