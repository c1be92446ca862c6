// What a .lumekit archive may hold: the limits the import applies to the file
// and to every entry its directory declares, before anything is extracted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/zip_reader.h"
#include "core/result.h"
#include "safety/pack_file_kind.h"

namespace tamber {

inline constexpr std::uint64_t kMaxArchiveFileBytes = 536'870'912;
inline constexpr std::uint64_t kMaxArchiveEntries = 4'096;
inline constexpr std::uint64_t kMaxExpansionRatio = 200;
inline constexpr std::uint64_t kMaxArchiveTotalBytes = 1'073'741'824;

/// One accepted file entry, in directory order.
struct ImportEntry {
  std::string name;       // as the reader names it
  std::string pack_path;  // its normal pack path
  std::uint64_t size = 0; // declared uncompressed size
  PackFileKind kind = PackFileKind::Data;
};

/// Every check the directory allows (count, link, path, duplicate, size per
/// kind, ratio, total) and the manifest's presence, in the import's order;
/// answers the accepted file entries. Reads local headers, decompresses nothing.
Result<std::vector<ImportEntry>> check_archive_entries(const ZipArchive& archive);

}  // namespace tamber
