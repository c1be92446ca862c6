// Putting an extracted pack at its place in the imported-packs folder. An
// earlier copy is moved aside first and deleted only once the new one is in
// place; when the move in fails, the earlier copy is moved back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/result.h"

namespace tamber {

/// Copies the tree under `source` to `destination`: folders and plain files,
/// links skipped, folders it may not open skipped. Fails when the walk itself
/// cannot go on, rather than answer a part copy.
Result<void> copy_folder_tree(const std::filesystem::path& source, const std::filesystem::path& destination);

enum class Replaced { Yes, No };

/// Moves `extracted` to `place` (a rename, or, when the rename fails, a copy
/// made beside `place` under a hidden name and renamed in whole). Answers
/// whether an earlier folder stood there.
Result<Replaced> place_pack_folder(const std::filesystem::path& extracted, const std::filesystem::path& place,
                                   IdSource& ids);

/// Settles what a placement cut short by a crash left in `imported`: a copy
/// being made is deleted; an earlier copy set aside goes back to its place
/// when nothing stands there, and is deleted when the new copy does. Answers
/// the ids brought back.
std::vector<std::string> settle_set_aside_pack_folders(const std::filesystem::path& imported);

}  // namespace tamber
