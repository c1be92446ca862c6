// The document side of the apply steps: what a planned step writes into
// Tamber's own state rather than into Windows. Each function does one step's
// load, change and save and answers the sentence for the step's record, or the
// error that fails the step. They never call back into the pipeline.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "install/app_state_documents.h"
#include "install/install_plan.h"
#include "manifest/model.h"

namespace tamber {

struct AppState;

/// Replaces the component's widget (moving it to the end of the list) and sets
/// the document's pack id to the installing pack's id. "{label} is now on the
/// Tamber desktop layer."
Result<std::string> activate_widget(AppState& state, std::string_view pack_id, std::string_view component_id,
                                    std::string_view title, const WidgetConfig& widget);

/// Replaces the component's overlay; the pack id stays. "The {label} overlay is now active."
Result<std::string> activate_overlay(AppState& state, std::string_view component_id, std::string_view title,
                                     const OverlayConfig& overlay);

/// Replaces the stored palette and fonts by those the payload carries; an
/// absent half keeps what is stored. "Colours and fonts inside Tamber were updated."
Result<std::string> apply_app_theme(AppState& state, const AppThemePayload& theme);

/// Where a simulated wallpaper is kept: <sandbox>/wallpaper/current.bmp.
std::filesystem::path simulated_wallpaper_path(const AppState& state);

/// Copies the prepared image to the simulated wallpaper (replacing an earlier
/// copy, creating the folder) and records its path in "sandboxWallpaper".
/// "Simulated. The wallpaper image was prepared but your desktop was not changed."
Result<std::string> keep_simulated_wallpaper(AppState& state, const std::filesystem::path& image);

// --- staging cursor, sound and icon sets --------------------------------------

/// One file of a set with the display label of the role it serves.
struct LabelledFile {
  std::string label;  // "Normal select", "Device connected", "This PC"
  std::filesystem::path path;
  friend bool operator==(const LabelledFile&, const LabelledFile&) = default;
};

std::vector<LabelledFile> labelled_cursor_files(const std::vector<CursorFile>& files);
std::vector<LabelledFile> labelled_sound_files(const std::vector<SoundFile>& files);
std::vector<LabelledFile> labelled_icon_files(const std::vector<IconFile>& files);

/// A folder that staging created, which undoing the install removes. The
/// caller keeps it as its "createdDirectory" undo entry.
struct CreatedFolder {
  std::filesystem::path path;
  std::string label;  // "Staged {kind} for {packName}"
  friend bool operator==(const CreatedFolder&, const CreatedFolder&) = default;
};

/// What one set's staging needs from the plan and the step.
struct StagedSet {
  std::string pack_id;
  std::string pack_name;
  bool sandboxed = true;
  StagedKind kind = StagedKind::Cursors;
  std::vector<LabelledFile> files;
};

/// The folder of a pack's set: <library>/<kind>/<packId>.
std::filesystem::path staged_set_folder(const AppState& state, StagedKind kind, std::string_view pack_id);

/// Copies the set's files into its library folder (replacing files of the same
/// name) and replaces the pack's entry of that kind in "stagedLibrary".
/// Appends to `created` the folder when this call created it, before any file
/// is copied, so it stays there when a later copy fails; a folder that existed
/// already (a re-install) holds earlier files and is not claimed. Answers
/// "{n} {word} file{s} stored in your Tamber library.", or "No {word} files
/// were included, so nothing was stored." without touching anything.
Result<std::string> save_staged_library(AppState& state, const StagedSet& set, std::vector<CreatedFolder>& created);

}  // namespace tamber
