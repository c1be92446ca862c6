// AppSettings: the user's settings, one record of sixteen keys stored key by key
// in `app_settings`. Nothing keeps a copy between uses: whoever needs a setting
// loads the whole record again. This module also owns the mode rule (Safe
// Simulation Mode unless system changes are allowed and the sandbox is off) and
// the notice that words it.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tamber {

struct AppSettings {
  bool launch_on_startup = false;
  bool automatic_updates = false;
  bool confirm_before_applying = true;
  std::string theme = "midnight";
  float ui_scale = 1.0f;
  bool reduced_motion = false;
  bool pack_accent_in_app = true;
  std::optional<std::string> download_directory;
  std::optional<std::string> pack_storage_directory;
  bool sandbox_mode = true;
  bool allow_system_changes = false;
  bool automatic_snapshots = true;
  bool rollback_on_failure = true;
  std::uint32_t snapshot_limit = 20;
  std::string default_sort = "trending";
  bool verbose_logging = false;

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

/// The sixteen JSON keys in record order.
inline constexpr std::string_view kSettingsKeys[] = {
    "launchOnStartup", "automaticUpdates", "confirmBeforeApplying", "theme",
    "uiScale",         "reducedMotion",    "packAccentInApp",       "downloadDirectory",
    "packStorageDirectory", "sandboxMode", "allowSystemChanges",    "automaticSnapshots",
    "rollbackOnFailure", "snapshotLimit",  "defaultSort",           "verboseLogging",
};

inline constexpr float kMinUiScale = 0.85f;
inline constexpr float kMaxUiScale = 1.4f;
inline constexpr std::uint32_t kMaxSnapshotLimit = 200;

AppSettings default_app_settings();

/// Clamps uiScale to 0.85 ... 1.4 (a NaN passes), raises a snapshotLimit of 0 to
/// 1 and lowers 200 or more to 200, and replaces an unknown theme or sort key
/// by its default.
AppSettings sanitize_app_settings(AppSettings settings);

/// Builds the record from the members of a JSON object: keys are matched
/// exactly, unknown keys are ignored and missing keys take their defaults. A
/// present value of the wrong type answers a description of the mismatch
/// ("invalid type: ..., expected ..."); nothing is sanitised here.
std::expected<AppSettings, std::string> app_settings_from_json(const nlohmann::json& object);

/// True only when allowSystemChanges is on and sandboxMode is off.
bool system_changes_enabled(const AppSettings& settings);

/// The mode notice for these settings.
std::string_view system_changes_mode_notice(const AppSettings& settings);

}  // namespace tamber
