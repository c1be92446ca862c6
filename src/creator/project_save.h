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
/// committed), and deleted when it does not. One whose file or row cannot be
/// read, or that cannot be put in place, is kept for a later start. Answers
/// the projects whose save it finished.
std::vector<std::string> settle_interrupted_creator_saves(AppState& state);

/// Whether `file` is the waiting manifest of a project in `created` (the
/// creator's folder of projects), which only settle_interrupted_creator_saves
/// may remove.
bool is_waiting_creator_save(const std::filesystem::path& created, const std::filesystem::path& file);

/// The work of `creator_validate`: the stored manifest against the folder as it
/// is; the report is stored under "creator validate" and answered.
Result<ValidationReport> validate_creator_project(AppState& state, std::string_view project_id);

}  // namespace tamber
