#include "safety/pack_inventory.h"

#include <system_error>

#include "core/utf.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;


// A name the walk cannot turn into its own key: a backslash would become a
// separator and invalid UTF-8 a replacement character, so such a file could take
// another file's key. Neither happens on Windows, where names are UTF-16 and the
// backslash is the separator.
bool name_would_collide(const fs::path& relative) {
  const std::string& text = relative.native();
  return text.find('\\') != std::string::npos || !is_valid_utf8(text);
}

void add_file(PackInventory& inventory, const fs::directory_entry& entry, const fs::path& relative) {
  Result<std::string> normal = normalize_pack_path(relative.generic_string());
  if (!normal) return;
  std::error_code error;
  std::uint64_t size = entry.file_size(error);
  if (error) size = 0;
  inventory.insert_or_assign(std::move(*normal), size);
}

// `depth` is the number of segments of the folder's own relative path. A folder
// at the deepest level a pack path allows can only hold files that are too
// deep, so it is not opened.
void walk_folder(PackInventory& inventory, const fs::path& folder, const fs::path& relative_folder, std::size_t depth) {
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return;
    const fs::directory_entry& entry = *it;
    const fs::path relative = relative_folder / entry.path().filename();
    if (name_would_collide(relative)) continue;
    const fs::file_status status = entry.symlink_status(error);
    if (error) {
      error.clear();
      continue;
    }
    if (fs::is_regular_file(status)) {
      add_file(inventory, entry, relative);
    } else if (fs::is_directory(status) && depth + 1 < kMaxPackPathSegments) {
      walk_folder(inventory, entry.path(), relative, depth + 1);
    }
  }
}

}  // namespace

PackInventory inventory_pack_folder(const fs::path& folder) {
  std::error_code error;
  // The pack folder itself may be a link; only what lies below it is never followed.
  const fs::path root = fs::canonical(folder, error);
  PackInventory inventory;
  if (error) return inventory;
  walk_folder(inventory, root, fs::path(), 0);
  return inventory;
}

std::uint64_t inventory_total_size(const PackInventory& inventory) {
  std::uint64_t total = 0;
  for (const auto& [path, size] : inventory) total += size;
  return total;
}

}  // namespace tamber
