// New creator projects: the pack id a display name gives, the starter manifest
// every project begins with (one generated wallpaper), and `creator_create`,
// which lays out the folder, records the row with its first validation report
// and registers the pack.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "creator/creator_project.h"
#include "manifest/model.h"
#include "state/app_state.h"

namespace tamber {

/// The longest display name a project may be given, in characters.
inline constexpr std::size_t kProjectNameLimit = 80;

/// The id a name gives before any clash is looked for: its ASCII letters
/// (lower-cased) and digits, every run of other characters as one '-' between
/// them, cut to 64 characters; "pack-" and eight hex digits of a new id from
/// `ids` when the name has no ASCII letter or digit.
std::string project_id_from_name(std::string_view name, IdSource& ids);

/// The manifest of a new project: complete, valid and with one generated
/// wallpaper. Every member it does not set takes the manifest reader's default.
Result<PackManifest> starter_manifest(const std::string& id, std::string_view name);

/// The work of `creator_create`: checks the name, derives a free id, writes
/// the folder with its manifest.json, inserts the row together with the
/// manifest's validation report (subject "creator save"), logs, registers the
/// pack and answers the loaded project. Stops at the first failure.
Result<CreatorProject> create_creator_project(AppState& state, std::string_view name);

}  // namespace tamber
