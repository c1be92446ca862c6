// Where converted cursor and icon files go, and the small path helpers the
// theming writes share. Converted files live in the app's library, one folder
// per kind and pack, so a pack's own folder is never written to (a pack file
// of the same name would be replaced, and a later export would carry the
// converted files along).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamber {

/// The file name's extension without the dot, ASCII letters lower-cased.
std::string lower_extension(const std::filesystem::path& path);

/// A path as the UTF-8 text written into the registry.
std::string path_text(const std::filesystem::path& path);

/// <root>/<kind>/<pack id>/<source's stem>.<extension>; nothing when there is
/// no root or the pack id is not a plain folder name.
std::optional<std::filesystem::path> converted_file_path(const std::filesystem::path& root, std::string_view kind,
                                                         std::string_view pack_id,
                                                         const std::filesystem::path& source,
                                                         std::string_view extension);

}  // namespace tamber
