// The settings as the running application reads and saves them: under the
// state's database lock, a reset record logged, and the logger's verbose flag
// kept in step with the stored record.
#pragma once

#include <string>

#include "core/result.h"
#include "store/app_settings.h"

namespace tamber {

struct AppState;

/// `read_settings` under the state's lock. A record reset by a value of the
/// wrong type is logged as a warning naming the key and the stored text, since
/// the next save writes the defaults over every stored value.
Result<AppSettings> load_settings(AppState& state);
/// The stored settings, or the defaults when they cannot be read.
AppSettings load_settings_or_default(AppState& state);
/// The mode notice for the stored settings.
std::string describe_system_changes_mode(AppState& state);
/// Sanitises and stores the record, then sets the logger's verbose flag;
/// answers the record as stored.
Result<AppSettings> save_settings(AppState& state, AppSettings settings);

}  // namespace tamber
