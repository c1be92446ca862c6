// Putting an extracted pack at its place in the imported-packs folder. An
// earlier copy is moved aside first and deleted only once the new one is in
// place; when the move in fails, the earlier copy is moved back.
#pragma once

#include <filesystem>

#include "core/ids.h"
#include "core/result.h"

namespace tamber {

/// Copies the tree under `source` to `destination`: folders and plain files,
/// links skipped, unreadable entries skipped.
Result<void> copy_folder_tree(const std::filesystem::path& source, const std::filesystem::path& destination);

enum class Replaced { Yes, No };

/// Moves `extracted` to `place` (a rename, or a copy when the rename fails).
/// Answers whether an earlier folder stood there.
Result<Replaced> place_pack_folder(const std::filesystem::path& extracted, const std::filesystem::path& place,
                                   IdSource& ids);

}  // namespace tamber
