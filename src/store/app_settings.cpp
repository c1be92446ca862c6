/*
 * Turns a JSON object into a settings record, brings a record within its allowed values, and
 * decides from two flags whether real system changes may happen. Parsing starts from the defaults
 * and lets a reader overwrite each field whose key is present; the first mismatch stops all
 * further reading and fails the whole parse. Parsing and sanitising are separate steps, so a
 * parsed record may still hold an unknown theme or an out-of-range number until it is sanitised.
 */
#include "store/app_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "json/value.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kThemes[] = {"midnight", "carbon", "system"};
constexpr std::string_view kSortKeys[] = {"trending", "newest", "name", "highestRated", "mostDownloaded"};

std::unexpected<std::string> mismatch(const Json& value, std::string_view expected) {
  return std::unexpected(json_invalid_type(value, expected));
}

/// Rounds to the nearest 32-bit float; magnitudes beyond its range become infinities.
float narrow_to_float(double value) {
  // Converting a finite double beyond the float range is undefined in C++, so those values are
  // settled by hand. NaN and the infinities fail this test and reach the plain cast, which handles
  // them.
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    // Past the largest float plus half a step the nearest value is infinity;
    // anything between still rounds to the largest float.
    constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    // The exact midpoint counts as overflow, as in round-half-to-even. For example 3.4028235e38
    // lies above the largest float but below the midpoint and becomes that float, while 1e39
    // becomes infinity.
    if (std::fabs(value) >= kOverflow) {
      return std::signbit(value) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return std::signbit(value) ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  }
  return static_cast<float>(value);
}

// Reads fields one by one and keeps the first error. It only refers to the JSON object, which must
// outlive it.
struct Reader {
  const Json& object;
  std::optional<std::string> error;

  // Answers null both for a missing key and after an earlier error, so in either case the caller
  // leaves its field alone.
  const Json* find(std::string_view key) {
    if (error) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  void read_bool(std::string_view key, bool& out) {
    if (const Json* value = find(key)) {
      if (!value->is_boolean()) error = mismatch(*value, "a boolean").error();
      else out = value->get<bool>();
    }
  }

  void read_text(std::string_view key, std::string& out) {
    if (const Json* value = find(key)) {
      if (!value->is_string()) error = mismatch(*value, "a string").error();
      else out = value->get<std::string>();
    }
  }

  void read_optional_text(std::string_view key, std::optional<std::string>& out) {
    if (const Json* value = find(key)) {
      // Null is a real value here and clears the field; in the other readers it is a type
      // mismatch.
      if (value->is_null()) out.reset();
      else if (value->is_string()) out = value->get<std::string>();
      else error = mismatch(*value, "a string").error();
    }
  }

  void read_scale(std::string_view key, float& out) {
    if (const Json* value = find(key)) {
      // is_number_integer is also true for unsigned values, so the unsigned test must come first,
      // or numbers above the signed 64-bit range would be read as negative.
      if (value->is_number_unsigned()) out = static_cast<float>(value->get<std::uint64_t>());
      else if (value->is_number_integer()) out = static_cast<float>(value->get<std::int64_t>());
      else if (value->is_number_float()) out = narrow_to_float(value->get<double>());
      else error = mismatch(*value, "f32").error();
    }
  }

  void read_count(std::string_view key, std::uint32_t& out) {
    if (const Json* value = find(key)) {
      // Signed and unsigned storage are checked apart, since a non-negative number can be held as
      // either. 4294967295 fits; 4294967296, -1 and the float 20.0 are refused.
      const bool fits = (value->is_number_unsigned() &&
                         value->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) ||
                        (value->is_number_integer() && !value->is_number_unsigned() &&
                         value->get<std::int64_t>() >= 0 &&
                         value->get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max());
      if (!fits) error = mismatch(*value, "u32").error();
      else out = static_cast<std::uint32_t>(value->get<std::uint64_t>());
    }
  }
};

template <std::size_t N>
bool one_of(const std::string& text, const std::string_view (&words)[N]) {
  // The match is exact, case included: "Midnight" is not a known theme.
  return std::find(std::begin(words), std::end(words), text) != std::end(words);
}

}  // namespace

AppSettings default_app_settings() { return AppSettings{}; }

AppSettings sanitize_app_settings(AppSettings settings) {
  // Written out rather than std::clamp so that a NaN passes unchanged.
  if (settings.ui_scale < kMinUiScale) settings.ui_scale = kMinUiScale;
  // An oversized uiScale that was narrowed to infinity ends up at 1.4 here.
  if (settings.ui_scale > kMaxUiScale) settings.ui_scale = kMaxUiScale;
  if (settings.snapshot_limit == 0) settings.snapshot_limit = 1;
  if (settings.snapshot_limit >= kMaxSnapshotLimit) settings.snapshot_limit = kMaxSnapshotLimit;
  if (!one_of(settings.theme, kThemes)) settings.theme = "midnight";
  if (!one_of(settings.default_sort, kSortKeys)) settings.default_sort = "trending";
  return settings;
}

std::expected<AppSettings, std::string> app_settings_from_json(const nlohmann::json& object) {
  if (!object.is_object()) return mismatch(object, "struct AppSettings");
  // Every field begins at its default, which is how a missing key gets one.
  AppSettings settings;
  Reader reader{object, std::nullopt};
  reader.read_bool("launchOnStartup", settings.launch_on_startup);
  reader.read_bool("automaticUpdates", settings.automatic_updates);
  reader.read_bool("confirmBeforeApplying", settings.confirm_before_applying);
  reader.read_text("theme", settings.theme);
  reader.read_scale("uiScale", settings.ui_scale);
  reader.read_bool("reducedMotion", settings.reduced_motion);
  reader.read_bool("packAccentInApp", settings.pack_accent_in_app);
  reader.read_optional_text("downloadDirectory", settings.download_directory);
  reader.read_optional_text("packStorageDirectory", settings.pack_storage_directory);
  reader.read_bool("sandboxMode", settings.sandbox_mode);
  reader.read_bool("allowSystemChanges", settings.allow_system_changes);
  reader.read_bool("automaticSnapshots", settings.automatic_snapshots);
  reader.read_bool("rollbackOnFailure", settings.rollback_on_failure);
  reader.read_count("snapshotLimit", settings.snapshot_limit);
  reader.read_text("defaultSort", settings.default_sort);
  reader.read_bool("verboseLogging", settings.verbose_logging);
  // Fields read before the mismatch are discarded with the record, and the message names the first
  // mismatch in the reading order above, not in the order of the JSON text.
  if (reader.error) return std::unexpected(std::move(*reader.error));
  return settings;
}

bool system_changes_enabled(const AppSettings& settings) {
  // Both flags must agree: allowing changes while the sandbox is still on answers false, as do the
  // defaults.
  return settings.allow_system_changes && !settings.sandbox_mode;
}

std::string_view system_changes_mode_notice(const AppSettings& settings) {
  // Both texts are literals, so the returned view stays valid after `settings` is gone.
  return system_changes_enabled(settings)
             ? "System changes are enabled. Applying a pack will change your Windows desktop wallpaper."
             : "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber "
               "is modified.";
}

}  // namespace tamber
