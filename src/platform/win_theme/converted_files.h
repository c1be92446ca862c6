// Where converted cursor and icon files go, and the small path helpers the
// theming writes share. Converted files live in the app's library, one folder
// per kind and pack, so a pack's own folder is never written to (a pack file
// of the same name would be replaced, and a later export would carry the
// converted files along).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamber {

/// The file name's extension without the dot, ASCII letters lower-cased.
std::string lower_extension(const std::filesystem::path& path);

/// A path as the UTF-8 text written into the registry.
std::string path_text(const std::filesystem::path& path);

/// One image a change converts, and what else shapes the file made of it (a
/// cursor's hotspot; empty for icons).
struct ConvertedSource {
  std::filesystem::path path;
  std::string shape;
};

/// The converted files of one change, under <root>/<kind>/<pack id>. A source
/// is named <its stem>.<extension>, as settings stored earlier name it, unless
/// a source before it in the change already holds that name (names compare
/// ignoring ASCII case, as Windows does): then <stem>-<n>.<extension> with the
/// first free n from 2, so two images of one file name in different folders
/// never share a file. Equal sources share one.
class ConvertedFileNames {
 public:
  ConvertedFileNames(const std::filesystem::path& root, std::string_view kind, std::string_view pack_id,
                     std::span<const ConvertedSource> sources, std::string_view extension);

  /// The file of a source given at construction; nothing for another source,
  /// without a root, or when the pack id is not a plain folder name.
  std::optional<std::filesystem::path> path_of(const ConvertedSource& source) const;

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::filesystem::path> names_;  // source key -> file name
};

}  // namespace tamber
