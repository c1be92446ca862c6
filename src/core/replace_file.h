// Replacing a file's whole content so that a reader (or a crash) only ever sees
// the old content or the new one: the bytes go to a new file beside it, which
// is then renamed over it.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/file_reads.h"
#include "core/file_sync.h"
#include "core/result.h"
#include "core/write_if_changed.h"

namespace tamber {

/// Writes `bytes` to a temporary file in the folder of `path` and renames it
/// over `path`. The folder must exist. On failure `path` is untouched and the
/// temporary file is removed; file errors are converted by app_error_from_io.
Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view bytes,
                                   const FileSync& sync = system_file_sync());

/// As above, with the new bytes written first in `scratch` (created when
/// missing) rather than beside `path`, so a write cut off by a crash leaves
/// nothing in the folder of `path`, whose every file may count (a pack's
/// folder). On another file system than `path`, the folder of `path` is used.
Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view bytes,
                                   const std::filesystem::path& scratch, const FileSync& sync = system_file_sync());

/// As `replace_file_contents` with a scratch folder, only when the file does
/// not already hold exactly `bytes`; creates the folder of `path` when it is
/// missing.
Result<WriteOutcome> replace_file_if_changed(const std::filesystem::path& path, std::string_view bytes,
                                             const std::filesystem::path& scratch,
                                             const FileSync& sync = system_file_sync());

/// Replaces `path` with a copy of the file `source`, staged beside `path` and
/// named only once the whole of `source` is read and flushed. A read that
/// fails part way fails the copy and leaves nothing of it, and `path` as it was.
Result<void> replace_file_with_copy(const std::filesystem::path& path, const std::filesystem::path& source,
                                    const FileSync& sync = system_file_sync(),
                                    const FileReads& reads = system_file_reads());

}  // namespace tamber
