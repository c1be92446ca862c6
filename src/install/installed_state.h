// What is applied now and what was done before, as the Installed page shows
// it: the applied pack with its restore point and components, the desktop
// layer and the staged library as they stand, the installation history, and
// which install mode is in force. Reading only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/pack_summary.h"
#include "core/result.h"
#include "install/app_state_documents.h"
#include "install/desktop_layer_status.h"
#include "install/install_history.h"
#include "json/codec.h"
#include "snapshots/snapshot_record.h"

namespace tamber {

struct AppState;

struct InstalledState {
  std::optional<PackSummary> pack;  // the applied pack as the catalogue lists it
  std::optional<std::string> installed_at;
  std::optional<std::string> pack_version;
  std::optional<SnapshotSummary> snapshot;  // the applied pack's restore point
  std::vector<std::string> components;
  /// The applied pack's mode; with nothing applied, the mode in force now.
  bool sandboxed = true;
  DesktopLayerStatus desktop_layer;
  StagedLibrary staged_library;
  std::vector<HistoryEntry> history;  // newest first, at most 100
  std::string mode_notice;
};

/// Keys pack, installedAt, packVersion, snapshot, components, sandboxed,
/// desktopLayer, stagedLibrary, history, modeNotice; absent values as null.
template <>
struct JsonCodec<InstalledState> {
  static void write(JsonWriter& writer, const InstalledState& state);
};

/// Never fails because of the applied pack: an unreadable row counts as none,
/// a deleted or unreadable restore point as no snapshot, an unreadable
/// component list as empty. Fails only when the history or the catalogue
/// cannot be read, with their error. `layer_window_open` says whether the
/// desktop layer's window is showing. Takes the database lock per step.
Result<InstalledState> load_installed_state(AppState& state, bool layer_window_open);

}  // namespace tamber
