// Measuring and tidying folder trees. These helpers serve work that only tidies
// or measures, so they never fail: what cannot be read or deleted is skipped.
// None of them follows a symbolic link out of the tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tamber {

/// The entries of `folder`, read once; an unreadable folder or entry is left out.
std::vector<std::filesystem::directory_entry> list_directory(const std::filesystem::path& folder);

/// The total length of the regular files under `folder`, at any depth; links
/// are not followed and a missing or unreadable folder counts 0.
std::uint64_t directory_size(const std::filesystem::path& folder);

/// Deletes every sub-folder of `folder` with everything in it; files lying
/// directly in `folder` stay. A link found in `folder` is removed itself, never
/// its target.
void clear_directory_contents(const std::filesystem::path& folder);

/// Deletes everything in `folder` (folders with their contents, files, links),
/// keeping the folder itself and the entry that is the same file as `except`.
void empty_directory(const std::filesystem::path& folder,
                     const std::optional<std::filesystem::path>& except = std::nullopt);

}  // namespace tamber
