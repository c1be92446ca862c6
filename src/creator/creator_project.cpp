/*
 * Reads, lists and deletes the rows of created_projects, and completes each project with what the
 * row does not hold: the file count and size of its folder, and its newest validation report.
 * Reading goes in two steps: the row and its folder are read under the database lock, then
 * fill_validation adds the report once that lock is released. Deleting starts with the same load,
 * because the manifest in the row gives the pack id by which the catalogue entry is found.
 */
#include "creator/creator_project.h"

#include <system_error>

#include <fmt/format.h>

#include "catalogue/pack_deletion.h"
#include "catalogue/report_store.h"
#include "core/byte_size.h"
#include "creator/created_pack_registration.h"
#include "logging/app_logger.h"
#include "manifest/manifest_reader.h"
#include "safety/pack_inventory.h"
#include "safety/path_within_root.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The three optional members are those a project can lack: it may never have been exported, or
// have no readable report.
constexpr auto kCreatorProjectFields = json_fields<CreatorProject>({
    json_field<&CreatorProject::id>("id", Presence::Required),
    json_field<&CreatorProject::name>("name", Presence::Required),
    json_field<&CreatorProject::created_at>("createdAt", Presence::Required),
    json_field<&CreatorProject::updated_at>("updatedAt", Presence::Required),
    json_field<&CreatorProject::manifest>("manifest", Presence::Required),
    json_field<&CreatorProject::last_export_at>("lastExportAt", Presence::Optional, Omit::Never),
    json_field<&CreatorProject::last_export_name>("lastExportName", Presence::Optional, Omit::Never),
    json_field<&CreatorProject::asset_count>("assetCount", Presence::Required),
    json_field<&CreatorProject::size_bytes>("sizeBytes", Presence::Required),
    json_field<&CreatorProject::size_display>("sizeDisplay", Presence::Required),
    json_field<&CreatorProject::validation>("validation", Presence::Optional, Omit::Never),
});

// The columns in the order the readers below take them.
constexpr std::string_view kProjectColumns =
    "id, name, created_at, updated_at, manifest_json, directory, last_export_at, last_export_path";
// Each value is a position in kProjectColumns counted from 0, so kManifestJson is 4. A column
// added or moved in one list must change in the other too, or a reader takes the wrong column and
// the compiler does not notice.
enum Column { kId, kName, kCreatedAt, kUpdatedAt, kManifestJson, kDirectory, kLastExportAt, kLastExportPath };

// The project as its row gives it; the validation report is the caller's.
Result<CreatorProject> read_creator_project_row(const Statement& row) {
  const std::string manifest_json = TRY(row.column_text(kManifestJson));
  // Parsed before the folder is looked at, so a row with an unreadable manifest fails without a
  // walk over its files.
  auto manifest = parse_pack_manifest(manifest_json);
  if (!manifest) {
    return fail(app_error_from_sqlite(
        fmt::format("column manifest_json of created_projects: {}", manifest.error().description)));
  }
  const std::string directory = TRY(row.column_text(kDirectory));
  // The folder comes from the row's directory column, while delete_creator_project builds its path
  // from the id with project_folder. Both callers still hold the database lock during this walk.
  const PackInventory inventory = inventory_pack_folder(fs::path(directory));
  CreatorProject project;
  project.manifest = std::move(*manifest);
  project.id = TRY(row.column_text(kId));
  project.name = TRY(row.column_text(kName));
  project.created_at = TRY(row.column_text(kCreatedAt));
  project.updated_at = TRY(row.column_text(kUpdatedAt));
  project.last_export_at = TRY(row.column_optional_text(kLastExportAt));
  // The column is named for a path, but export_creator_project stores just the archive's file name
  // in it.
  project.last_export_name = TRY(row.column_optional_text(kLastExportPath));
  project.asset_count = inventory.size();
  project.size_bytes = inventory_total_size(inventory);
  project.size_display = format_byte_size(project.size_bytes);
  return project;
}

// An id without a row gives an empty optional, which is no failure; load_creator_project turns it
// into NotFound.
Result<std::optional<CreatorProject>> read_project(AppState& state, std::string_view project_id) {
  auto db = state.db.lock();
  auto statement = TRY(db->prepare(fmt::format("SELECT {} FROM created_projects WHERE id = ?1", kProjectColumns)));
  statement.bind_all(project_id);
  if (!TRY(statement.step())) return std::optional<CreatorProject>();
  CreatorProject project = TRY(read_creator_project_row(statement));
  return std::optional<CreatorProject>(std::move(project));
}

// A report that cannot be read is treated as absent.
void fill_validation(AppState& state, CreatorProject& project) {
  // Looked up by the id inside the manifest, not by the id of the row.
  project.validation = load_latest_validation_report(state, project.manifest.id);
}

}  // namespace

const JsonRecord<CreatorProject>& json_record(std::type_identity<CreatorProject>) {
  static constexpr JsonRecord<CreatorProject> record{"CreatorProject", kCreatorProjectFields};
  return record;
}

AppError project_not_found_error() { return new_app_error(ErrorCode::NotFound, "That project no longer exists."); }

// The length 4 keeps the NUL in the separator set: built from the bare literal, the view would
// stop before it and hold three characters. Dots are refused only as the whole name, so ".." fails
// but "a..b" passes.
bool is_plain_folder_name(std::string_view id) {
  // A NUL would end the name where the file system reads it, naming the folder of every project.
  constexpr std::string_view kSeparators("/\\:\0", 4);
  return !id.empty() && id != "." && id != ".." && id.find_first_of(kSeparators) == std::string_view::npos;
}

fs::path creator_scratch_folder(const AppPaths& paths) { return paths.temp / "creator-writes"; }

Result<fs::path> project_folder(const AppPaths& paths, std::string_view project_id) {
  if (!is_plain_folder_name(project_id)) return fail(project_not_found_error());
  // Only joins the path; the folder need not exist.
  return paths.created / fs::path(std::string(project_id));
}

Result<CreatorProject> load_creator_project(AppState& state, std::string_view project_id) {
  std::optional<CreatorProject> project = TRY(read_project(state, project_id));
  if (!project) return fail(project_not_found_error());
  fill_validation(state, *project);
  return std::move(*project);
}

Result<std::vector<CreatorProject>> list_creator_projects(AppState& state) {
  std::vector<CreatorProject> projects;
  {
    auto db = state.db.lock();
    auto statement = TRY(db->prepare(
        fmt::format("SELECT {} FROM created_projects ORDER BY updated_at DESC", kProjectColumns)));
    // A failure while stepping ends the list there; an unreadable row is skipped.
    while (true) {
      auto stepped = statement.step();
      if (!stepped || !*stepped) break;
      auto project = read_creator_project_row(statement);
      if (project) projects.push_back(std::move(*project));
    }
  }
  // Waits until the block above has released the lock, since the report loader is given the whole
  // state and not the locked handle.
  for (CreatorProject& project : projects) fill_validation(state, project);
  return projects;
}

Result<void> delete_creator_project(AppState& state, std::string_view project_id) {
  // An unknown id or an unreadable manifest stops here, before anything is removed. The copy also
  // keeps the manifest id and the name for the steps that follow the row's deletion.
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  // The catalogue entry goes with the project only when it is the project's own:
  // a bundled or imported pack of the same id stays in the library.
  bool entry_is_ours = false;
  {
    auto db = state.db.lock();
    // Settled before the first removal, so a failure here leaves folder, row and entry as they
    // were.
    entry_is_ours = !TRY(pack_id_belongs_elsewhere(*db, project.manifest.id));
  }
  // Only a folder strictly inside packs/created is removed: a link leading out
  // is passed over, and the created-packs folder itself can never be emptied.
  std::error_code exists_error;
  // A folder that is already gone is skipped and the row still goes, so a project whose folder was
  // removed by hand can be deleted.
  if (fs::exists(folder, exists_error) && ensure_path_strictly_within_root(state.paths.created, folder)) {
    std::error_code error;
    fs::remove_all(folder, error);
    // The row is still there at this point, so the deletion can be tried again.
    if (error) return fail(app_error_from_io(error, fmt::format("removing {}", folder.string())));
  }
  {
    auto db = state.db.lock();
    auto statement = TRY(db->prepare("DELETE FROM created_projects WHERE id = ?1"));
    statement.bind_all(project_id);
    TRY_VOID(statement.run());
  }
  if (entry_is_ours) TRY_VOID(delete_pack_rows(state.db, project.manifest.id));
  log_info(state.logger, LogScope::Creator, fmt::format("Deleted the project \"{}\".", project.name));
  return {};
}

}  // namespace tamber
