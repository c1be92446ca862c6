// Files the page may load through the asset protocol: any file at any depth
// below the application-data root, and nothing else. Both hosts serve them
// (asset://localhost/<path> on the desktop, /asset/<path> headless); the check
// is made on canonical paths, so "..", symbolic links and doubled separators
// cannot lead outside the root.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tamber {

/// The canonical path of the file that `encoded_path` names: one percent-encoded
/// absolute path, with or without a leading "/" of its own (the page writes
/// "/" + encodeURIComponent(path)). Fails with NotFound when the text does not
/// decode to an absolute path, when no such file exists, when it lies outside
/// the canonical `data_root`, or when it is not a regular file.
Result<std::filesystem::path> resolve_asset_file(const std::filesystem::path& data_root,
                                                 std::string_view encoded_path);

/// True when `path` lies strictly below `root`; both must already be canonical.
bool path_is_below(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace tamber
