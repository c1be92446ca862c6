// Creating a folder with its missing parents, failing as an AppError. Linux
// reports a file standing where a folder should go as "not a directory";
// Windows, whose messages the system shows, reports it as "already exists",
// and so does this helper.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace tamber {

/// Creates `folder` and any missing parents; an existing folder is fine. Fails
/// with app_error_from_io, a file in the folder's place counting as "exists".
Result<void> create_folder_tree(const std::filesystem::path& folder);

}  // namespace tamber
