// Exporting a creator project as a .lumekit archive: the project folder with
// the manifest as last saved, through the same writer as any catalogue pack;
// a successful export is recorded on the project.
#pragma once

#include <optional>
#include <string_view>

#include "archive/pack_export.h"
#include "core/result.h"
#include "services/host_services.h"
#include "state/app_state.h"

namespace tamber {

/// The work of `creator_export`; none when the save dialog was cancelled.
/// Records the time and the archive's file name on the project's row, leaving
/// its `updated_at` as it was.
Result<std::optional<ExportResult>> export_creator_project(AppState& state, DialogService& dialogs,
                                                           std::string_view project_id);

}  // namespace tamber
