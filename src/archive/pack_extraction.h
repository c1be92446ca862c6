// Extracting the accepted entries of an archive below a root folder, each read
// through a fixed buffer and cut off one byte past its declared size.
#pragma once

#include <filesystem>
#include <vector>

#include "archive/archive_limits.h"
#include "archive/zip_reader.h"
#include "core/file_sync.h"
#include "core/result.h"

namespace tamber {

/// Writes every entry below `root`. An entry that yields more bytes than it
/// declares is refused (and nothing of it is left); a vector image is checked
/// by the static-SVG rule before it is written; every written file must lie
/// inside `root`. Everything written is flushed to disk through `sync` (the
/// file system once) before the answer.
Result<void> extract_pack_archive(const ZipArchive& archive, const std::vector<ImportEntry>& entries,
                                  const std::filesystem::path& root, const FileSync& sync = system_file_sync());

}  // namespace tamber
