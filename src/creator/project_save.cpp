#include "creator/project_save.h"

#include <fmt/format.h>

#include "core/replace_file.h"
#include "creator/creator_project.h"
#include "creator/created_pack_registration.h"
#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/report_store.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The texts that will be stored must read back as the manifest that was sent:
// a value the writer cannot express (a float that has no finite 32-bit form,
// text the reader refuses) would otherwise be saved once and then make the
// project unreadable for good.
Result<std::string> storable_manifest_json(const PackManifest& manifest) {
  std::string compact = serialize_pack_manifest(manifest);
  const auto compact_back = parse_pack_manifest(compact);
  const auto pretty_back = parse_pack_manifest(serialize_pack_manifest_pretty(manifest));
  const JsonRead<PackManifest>& failed = !compact_back ? compact_back : pretty_back;
  if (!failed) return fail(manifest_json_error(failed.error().description));
  if (*compact_back != manifest || *pretty_back != manifest) {
    return fail(manifest_json_error("the manifest does not read back as it was saved"));
  }
  return compact;
}

// A project whose id the catalogue holds for a bundled or imported pack (left
// by an older version, or by a creation cut short) must not write that pack's
// reports or validation state: it is refused before anything is written.
Result<void> check_pack_id_is_ours(AppState& state, std::string_view pack_id) {
  auto db = state.db.lock();
  return check_pack_id_is_the_projects(*db, pack_id);
}

}  // namespace

Result<CreatorProject> save_creator_project(AppState& state, std::string_view project_id, const PackManifest& manifest) {
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  if (manifest.id != project.manifest.id) {
    return fail(with_error_hint(
        new_app_error(ErrorCode::Conflict, "A pack's id cannot be changed after it is created."),
        "Create a new project if you need a different id."));
  }
  const std::string manifest_json = TRY(storable_manifest_json(manifest));
  TRY_VOID(check_pack_id_is_ours(state, manifest.id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  TRY(replace_file_if_changed(folder / "manifest.json", serialize_pack_manifest_pretty(manifest),
                              creator_scratch_folder(state.paths)));

  const ValidationReport report = validate_manifest(manifest, inventory_pack_folder(folder), *state.clock);
  TRY_VOID(store_validation_report(state, manifest.id, ValidationSubject::CreatorSave, report));
  {
    auto db = state.db.lock();
    auto statement =
        TRY(db->prepare("UPDATE created_projects SET name = ?1, manifest_json = ?2, updated_at = ?3 WHERE id = ?4"));
    statement.bind_all(manifest.name, manifest_json, current_timestamp(*state.clock), project_id);
    TRY_VOID(statement.run());
  }
  TRY_VOID(register_created_pack(state, manifest, folder));
  return load_creator_project(state, project_id);
}

Result<ValidationReport> validate_creator_project(AppState& state, std::string_view project_id) {
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  TRY_VOID(check_pack_id_is_ours(state, project.manifest.id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  ValidationReport report = validate_manifest(project.manifest, inventory_pack_folder(folder), *state.clock);
  TRY_VOID(store_validation_report(state, project.manifest.id, ValidationSubject::CreatorValidate, report));
  return report;
}

}  // namespace tamber
