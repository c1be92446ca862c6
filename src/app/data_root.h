// Where the application keeps everything of its own: TAMBER_DATA_DIR when set,
// else the user's data folder ($XDG_DATA_HOME, or ~/.local/share) joined with
// the application identifier.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tamber {

/// The value of an environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

EnvironmentLookup process_environment();

/// An absolute path. Fails with Filesystem "Tamber could not locate your Windows
/// application-data folder." when no variable names a usable folder.
Result<std::filesystem::path> resolve_app_data_root(const EnvironmentLookup& environment);

}  // namespace tamber
