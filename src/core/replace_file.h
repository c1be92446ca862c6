// Replacing a file's whole content so that a reader (or a crash) only ever sees
// the old content or the new one: the bytes go to a new file beside it, which
// is then renamed over it.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"
#include "core/write_if_changed.h"

namespace tamber {

/// Writes `bytes` to a temporary file in the folder of `path` and renames it
/// over `path`. The folder must exist. On failure `path` is untouched and the
/// temporary file is removed; file errors are converted by app_error_from_io.
Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

/// As `replace_file_contents`, only when the file does not already hold
/// exactly `bytes`; creates the folder of `path` when it is missing.
Result<WriteOutcome> replace_file_if_changed(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tamber
