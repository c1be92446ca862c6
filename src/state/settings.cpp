/*
 * Joins the stored settings record to the running state. Reads and writes happen under the
 * database lock, while the log entry and the verbose flag are dealt with once it is free; the two
 * text and default helpers build on the plain load.
 */
#include "state/settings.h"

#include <fmt/format.h>

#include "state/app_state.h"
#include "store/settings_store.h"

namespace tamber {

Result<AppSettings> load_settings(AppState& state) {
  // The lambda bounds the guard's life, so the lock is already free when the warning below is
  // logged.
  auto stored = [&] {
    auto db = state.db.lock();
    return read_stored_settings(*db);
  }();
  if (!stored) return fail(std::move(stored).error());
  if (stored->wrong_type) {
    write_log_entry(state.logger, LogLevel::Warn, LogScope::Database,
                    "A stored setting has the wrong type, so every setting is at its default until the next save.",
                    fmt::format("{} = {}", stored->wrong_type->key, stored->wrong_type->stored_text));
  }
  return std::move(stored->settings);
}

AppSettings load_settings_or_default(AppState& state) {
  auto settings = load_settings(state);
  // The error is dropped here, so callers cannot tell defaults from a stored record.
  return settings ? std::move(*settings) : default_app_settings();
}

std::string describe_system_changes_mode(AppState& state) {
  return std::string(system_changes_mode_notice(load_settings_or_default(state)));
}

Result<AppSettings> save_settings(AppState& state, AppSettings settings) {
  settings = sanitize_app_settings(std::move(settings));
  {
    auto db = state.db.lock();
    TRY_VOID(write_settings(*db, settings));
  }
  // Set after the lock is released; a failed save leaves the flag alone.
  state.logger.set_verbose(settings.verbose_logging);
  return settings;
}

}  // namespace tamber
