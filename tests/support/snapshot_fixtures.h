// Snapshots built in tests: a NewSnapshot with plain values, the applied-pack
// row that makes a snapshot a restore point, and a platform object that records
// what a capture or restore asked of it and can be told to fail.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "snapshots/snapshot_platform.h"
#include "snapshots/snapshot_store.h"
#include "state/app_state.h"

namespace tamber::testing {

/// "Before {pack}" for the pack id, version 1.0.0, sandboxed, with the entries.
NewSnapshot new_snapshot(std::string pack_id, std::vector<SnapshotEntry> entries = {});

/// Creates a snapshot under a fresh id from the state's id source; fails the test on an error.
SnapshotRecord store_snapshot(AppState& state, const NewSnapshot& snapshot);

/// Stores a catalogue pack with this id and makes it the applied pack whose
/// restore point is `snapshot_id`.
void record_applied_pack(AppState& state, const std::string& pack_id, const std::string& snapshot_id);

/// Whether `installed_packs` has a row for the pack.
bool pack_is_applied(AppState& state, const std::string& pack_id);

/// The stored `value_json` of an app_state document; none without a row.
std::optional<std::string> stored_document(AppState& state, const std::string& key);
void store_document(AppState& state, const std::string& key, const std::string& value_json);

class RecordingSnapshotPlatform final : public SnapshotPlatform {
 public:
  std::optional<std::filesystem::path> wallpaper;  // what current_wallpaper answers
  std::optional<AppError> read_failure;             // current_wallpaper fails with it
  std::optional<AppError> set_failure;              // set_wallpaper fails with it
  std::optional<AppError> restore_failure;          // restore_theme fails with it
  std::vector<std::string> calls;                   // "current", "set <path>", "clear", "restore <summary>"

  Result<std::optional<std::filesystem::path>> current_wallpaper() override;
  Result<void> set_wallpaper(const std::filesystem::path& image) override;
  Result<void> clear_wallpaper() override;
  Result<void> restore_theme(const ThemeRestore& restore) override;
};

}  // namespace tamber::testing
