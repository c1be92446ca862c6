/*
 * Writes a project as an archive to the place the user picks, then records the time and file name
 * in the project's row. The project is loaded once to suggest a file name and again after the
 * dialog, and the archive is made from that second load.
 */
#include "creator/project_export.h"

#include "creator/creator_project.h"

namespace tamber {

namespace fs = std::filesystem;

Result<std::optional<ExportResult>> export_creator_project(AppState& state, DialogService& dialogs,
                                                           std::string_view project_id) {
  const CreatorProject first = TRY(load_creator_project(state, project_id));
  const std::string default_name = default_export_file_name(first.manifest);
  const std::optional<fs::path> destination = TRY(ask_export_destination(dialogs, default_name));
  // Cancelling is a success with no result, and the row keeps its earlier export.
  if (!destination) return std::optional<ExportResult>();
  // The project may have been saved or deleted while the dialog was open.
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  const ExportedArchive archive =
      TRY(export_pack_archive(folder, project.manifest, *destination, state.own_folders, *state.clock,
                              *state.file_sync));
  std::string file_name = export_file_name(*destination, default_name);
  {
    // Reached only once the archive is written, so a failed export leaves the recorded one alone.
    // updated_at is not touched, so exporting does not reorder the project list.
    auto db = state.db.lock();
    auto statement =
        TRY(db->prepare("UPDATE created_projects SET last_export_at = ?1, last_export_path = ?2 WHERE id = ?3"));
    statement.bind_all(current_timestamp(*state.clock), file_name, project_id);
    TRY_VOID(statement.run());
  }
  ExportResult result =
      build_export_result(state.logger, project.manifest.id, project.manifest, std::move(file_name), archive);
  return std::optional<ExportResult>(std::move(result));
}

}  // namespace tamber
