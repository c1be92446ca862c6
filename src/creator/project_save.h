// Saving and validating creator projects. A save replaces the whole manifest
// (its id cannot change), validates the folder against it and stores the
// report; validation issues never refuse a save, they are what the report
// lists for the user to fix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "creator/creator_project.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "state/app_state.h"

namespace tamber {

/// The work of `creator_save`. Refuses a manifest whose id differs from the
/// project's (conflict) and one whose stored text would not read back as the
/// same manifest, both before anything is written. manifest.json, the row and
/// the catalogue entry (with the stored report) all change, or none does.
Result<CreatorProject> save_creator_project(AppState& state, std::string_view project_id, const PackManifest& manifest);

/// At start: a new manifest.json that a save cut short left beside a project's
/// own is renamed into place when the project's row holds it (the save was
/// committed), and deleted otherwise. Answers the projects whose save it finished.
std::vector<std::string> settle_interrupted_creator_saves(AppState& state);

/// The work of `creator_validate`: the stored manifest against the folder as it
/// is; the report is stored under "creator validate" and answered.
Result<ValidationReport> validate_creator_project(AppState& state, std::string_view project_id);

}  // namespace tamber
