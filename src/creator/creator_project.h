// Creator projects: packs the user builds in the creator. Each one lives in
// three places: its folder inside packs/created (named by the project id,
// holding manifest.json and the project's files), a row of `created_projects`
// with the manifest as last saved, and a catalogue pack of origin "created"
// with the same id. This module owns the table and the CreatorProject record;
// it reads, lists and deletes projects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/record.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "state/app_state.h"

namespace tamber {

struct CreatorProject {
  std::string id;
  std::string name;
  std::string created_at;
  std::string updated_at;
  PackManifest manifest;  // as last saved
  std::optional<std::string> last_export_at;
  std::optional<std::string> last_export_name;  // the archive's file name, without its folder
  std::uint64_t asset_count = 0;                // files in the folder's inventory, manifest.json included
  std::uint64_t size_bytes = 0;
  std::string size_display;
  std::optional<ValidationReport> validation;  // the newest stored report of the pack id
};
const JsonRecord<CreatorProject>& json_record(std::type_identity<CreatorProject>);

/// "That project no longer exists." (notFound).
AppError project_not_found_error();

/// Whether the id can name a folder directly inside packs/created: not empty,
/// not "." or "..", and without '/', '\' or ':'.
bool is_plain_folder_name(std::string_view id);

/// Where a project's files are written before they are renamed into place: a
/// sub-folder of temp (cleared at every start), so a write cut off by a crash
/// leaves nothing in the project's folder, every file of which the pack holds.
std::filesystem::path creator_scratch_folder(const AppPaths& paths);

/// The folder of a project: packs/created joined with the id. Fails with
/// project_not_found_error when the id is not a plain folder name, so no id can
/// reach the created-packs folder itself or anything outside it.
Result<std::filesystem::path> project_folder(const AppPaths& paths, std::string_view project_id);

/// The project with its folder's file count and size and its newest report.
/// Fails with NotFound when no row has this id; a stored manifest that no
/// longer reads is the database error. Takes the lock itself.
Result<CreatorProject> load_creator_project(AppState& state, std::string_view project_id);

/// Every readable project, the most recently updated first. A row that cannot
/// be read is left out. Takes the lock itself.
Result<std::vector<CreatorProject>> list_creator_projects(AppState& state);

/// Removes the project's folder, its row and its catalogue pack, in that order,
/// stopping at the first failure. Its stored validation reports stay.
Result<void> delete_creator_project(AppState& state, std::string_view project_id);

}  // namespace tamber
