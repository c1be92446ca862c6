/*
 * Accepts a requested path only if it passes three gates in turn: it resolves, it lies below the
 * root, and it is a regular file.
 */
#include "host/headless/asset_files.h"

#include <algorithm>

namespace tamber {
namespace {

bool is_inside(const std::filesystem::path& root, const std::filesystem::path& path) {
  // Component by component, so "/data-other" is not taken for a child of "/data".
  auto root_part = root.begin();
  auto path_part = path.begin();
  for (; root_part != root.end(); ++root_part, ++path_part) {
    if (root_part->empty()) continue;  // a trailing separator of the root
    if (path_part == path.end() || *root_part != *path_part) return false;
  }
  // Something must remain after the root: for "/data", the path "/data/a.png" passes and "/data"
  // itself does not.
  return path_part != path.end();
}

}  // namespace

std::optional<std::filesystem::path> resolve_asset_file(const std::filesystem::path& canonical_root,
                                                        std::string_view requested) {
  // System calls would end the path at a NUL and so look up another name than the one requested.
  if (requested.empty() || requested.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path path(requested);
  if (!path.is_absolute()) return std::nullopt;
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  if (error || !is_inside(canonical_root, canonical)) return std::nullopt;
  if (!std::filesystem::is_regular_file(canonical, error) || error) return std::nullopt;
  return canonical;
}

}  // namespace tamber
