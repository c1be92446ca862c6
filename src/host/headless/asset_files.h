// Which file a request for a data-folder file may be answered with. The page
// asks by absolute path; the answer must never leave the app-data root, so the
// decision is taken on the canonical path, with every link resolved.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tamber {

/// The canonical path of `requested` when it is an existing regular file
/// inside `canonical_root` (itself canonical); nothing for anything else:
/// relative paths, paths that leave the root through ".." or a link, folders,
/// missing files.
std::optional<std::filesystem::path> resolve_asset_file(const std::filesystem::path& canonical_root,
                                                        std::string_view requested);

}  // namespace tamber
