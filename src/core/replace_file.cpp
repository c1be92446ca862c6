#include "core/replace_file.h"

#include <system_error>

#include "core/create_folder.h"
#include "core/staged_file.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Writes `bytes` to a new file in `folder` and renames it over `path`.
Result<void> write_and_rename(const fs::path& path, std::string_view bytes, const fs::path& folder,
                              const FileSync& sync) {
  StagedFile staged = TRY(StagedFile::create(path, folder, sync));
  TRY_VOID(staged.write(bytes));
  return staged.commit();
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

}  // namespace

Result<void> replace_file_contents(const fs::path& path, std::string_view bytes, const FileSync& sync) {
  return write_and_rename(path, bytes, folder_of(path), sync);
}

Result<void> replace_file_contents(const fs::path& path, std::string_view bytes, const fs::path& scratch,
                                   const FileSync& sync) {
  std::error_code error;
  fs::create_directories(scratch, error);
  if (!error && write_and_rename(path, bytes, scratch, sync)) return {};
  // The scratch folder cannot take the file, or lies on another file system.
  return replace_file_contents(path, bytes, sync);
}

Result<WriteOutcome> replace_file_if_changed(const fs::path& path, std::string_view bytes, const fs::path& scratch,
                                             const FileSync& sync) {
  if (file_holds_exactly(path, bytes)) return WriteOutcome::Unchanged;
  if (path.has_parent_path()) TRY_VOID(create_folder_tree(path.parent_path()));
  TRY_VOID(replace_file_contents(path, bytes, scratch, sync));
  return WriteOutcome::Written;
}

}  // namespace tamber
