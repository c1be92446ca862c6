/*
 * Compares a file with the wanted bytes and replaces it only when they differ. The new content is
 * first written to a second file, which takes the target's place once it is complete. Windows does
 * this here with a ".partial" file and a rename; other systems go through StagedFile and the given
 * sync.
 */
#include "core/write_if_changed.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/create_folder.h"
#ifndef _WIN32
#include "core/staged_file.h"
#endif

namespace tamber {
namespace {

// unique_ptr calls this only for a non-null handle, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

#ifdef _WIN32
std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }
#endif

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  // Windows paths are wide; the narrow fopen would lose what the code page lacks.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace

bool file_holds_exactly(const std::filesystem::path& path, std::string_view expected) {
  FileHandle file(open_file(path, "rb"));
  if (!file) return false;
  // One byte more than expected shows up a longer file without reading it all: for 3 expected
  // bytes, a file of 5 fills the buffer with 4 and the counts differ.
  std::string buffer(expected.size() + 1, '\0');
  const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
  if (std::ferror(file.get()) || read != expected.size()) return false;
  return std::string_view(buffer.data(), read) == expected;
}

Result<WriteOutcome> write_file_if_changed(const std::filesystem::path& path, std::string_view bytes) {
  return write_file_if_changed_through(path, bytes, system_file_sync());
}

Result<WriteOutcome> write_file_if_changed_through(const std::filesystem::path& path, std::string_view bytes,
                                                   const FileSync& sync) {
  if (file_holds_exactly(path, bytes)) return WriteOutcome::Unchanged;

  if (path.has_parent_path()) TRY_VOID(create_folder_tree(path.parent_path()));
#ifdef _WIN32
  (void)sync;
  // Written beside the file and renamed over it (MoveFileEx), so a write cut
  // off part way never leaves a reader, or the system that names the file,
  // half of it.
  std::filesystem::path partial = path;
  partial += ".partial";
  std::error_code error;
  {
    FileHandle file(open_file(partial, "wb"));
    if (!file) return fail(app_error_from_io(last_errno(), path.string()));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // fclose flushes buffered bytes, so its result counts as part of the write. release() keeps
    // the handle from being closed a second time, and errno is taken before the block's end can
    // close the file and change it.
    if (!written || std::fclose(file.release()) != 0) error = last_errno();
  }
  // The block above has closed the file by now; Windows would refuse to rename it while it is
  // open.
  if (!error) std::filesystem::rename(partial, path, error);
  if (error) {
    // A separate code, so that a failed clean-up does not replace the error being reported.
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return fail(app_error_from_io(error, path.string()));
  }
#else
  StagedFile staged = TRY(StagedFile::create(path, sync));
  // A failure here returns before commit, so incomplete content is not put in place.
  TRY_VOID(staged.write(bytes));
  TRY_VOID(staged.commit());
#endif
  return WriteOutcome::Written;
}

}  // namespace tamber
