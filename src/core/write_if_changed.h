// Writing a file only when its content differs from the given bytes, so that
// files which are laid out again at every start keep their time stamps (and
// cost no write) when nothing changed.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tamber {

enum class WriteOutcome { Unchanged, Written };

/// Whether the file holds exactly `bytes`; a file that cannot be read does not.
bool file_holds_exactly(const std::filesystem::path& path, std::string_view bytes);

/// Compares the whole current content with `bytes`; when they differ, or the file
/// cannot be read, creates the parent folders and writes the file whole: the
/// bytes go to "<name>.partial" beside it, which is renamed over it, so the file
/// holds its old content or the new one, never a part. File errors are
/// converted by app_error_from_io.
Result<WriteOutcome> write_file_if_changed(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tamber
