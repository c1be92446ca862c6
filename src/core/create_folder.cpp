#include "core/create_folder.h"

#include <system_error>

#include <fmt/format.h>

namespace tamber {
namespace fs = std::filesystem;

namespace {

// Whether the folder or the nearest of its parents that exists is something
// other than a folder: the place where the creation was stopped.
bool blocked_by_file(const fs::path& folder) {
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    std::error_code ignored;
    const fs::file_status status = fs::status(at, ignored);
    if (fs::exists(status)) return !fs::is_directory(status);
    if (at == at.parent_path()) break;
  }
  return false;
}

}  // namespace

Result<void> create_folder_tree(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error) return {};
  if (blocked_by_file(folder)) {
    return fail(app_error_from_io(FileErrorKind::Exists, fmt::format("creating {}: {} (os error {})", folder.string(),
                                                                     error.message(), error.value())));
  }
  return fail(app_error_from_io(error, fmt::format("creating {}", folder.string())));
}

}  // namespace tamber
