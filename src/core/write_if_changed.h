// Writing a file only when its content differs from the given bytes, so that
// files which are laid out again at every start keep their time stamps (and
// cost no write) when nothing changed.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/file_sync.h"
#include "core/result.h"

namespace tamber {

enum class WriteOutcome { Unchanged, Written };

/// Whether the file holds exactly `bytes`; a file that cannot be read does not.
bool file_holds_exactly(const std::filesystem::path& path, std::string_view bytes);

/// Compares the whole current content with `bytes`; when they differ, or the file
/// cannot be read, creates the parent folders and writes the file whole: the
/// bytes go to a staged file beside it, which is flushed and renamed over it,
/// so the file holds its old content or the new one, never a part, even after
/// a power loss. File errors are converted by app_error_from_io.
Result<WriteOutcome> write_file_if_changed(const std::filesystem::path& path, std::string_view bytes);
/// As above, flushed and renamed through `sync`.
Result<WriteOutcome> write_file_if_changed_through(const std::filesystem::path& path, std::string_view bytes,
                                                   const FileSync& sync);

}  // namespace tamber
