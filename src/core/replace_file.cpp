/*
 * Replacements here fill a StagedFile and end in its commit, which flushes before it renames.
 * Whole byte strings go through write_and_rename, in a scratch folder first where one is given,
 * with the target's own folder as the fallback; a file copy is streamed piece by piece instead. An
 * early return destroys the StagedFile, which removes its hidden name.
 */
#include "core/replace_file.h"

#include <system_error>

#include "core/create_folder.h"
#include "core/read_file.h"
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
  // An error from either step is dropped, whatever its cause: the whole write starts again beside
  // `path`, and only that second result reaches the caller.
  if (!error && write_and_rename(path, bytes, scratch, sync)) return {};
  // The scratch folder cannot take the file, or lies on another file system.
  return replace_file_contents(path, bytes, sync);
}

Result<WriteOutcome> replace_file_if_changed(const fs::path& path, std::string_view bytes, const fs::path& scratch,
                                             const FileSync& sync) {
  if (file_holds_exactly(path, bytes)) return WriteOutcome::Unchanged;
  // A bare name such as "a.json" has no parent path, so there is no folder to create.
  if (path.has_parent_path()) TRY_VOID(create_folder_tree(path.parent_path()));
  TRY_VOID(replace_file_contents(path, bytes, scratch, sync));
  return WriteOutcome::Written;
}

Result<void> replace_file_with_copy(const fs::path& path, const fs::path& source, const FileSync& sync,
                                    const FileReads& reads) {
  StagedFile staged = TRY(StagedFile::create(path, sync));
  TRY_VOID(read_file_in_pieces(source, [&staged](std::string_view piece) { return staged.write(piece); }, reads));
  return staged.commit();
}

}  // namespace tamber
