/*
 * Decides from an archive's directory whether it may be imported, and builds the list of files to
 * take from it. The entry count is tested first, then a single pass checks the entries one after
 * another and adds up their declared sizes, and last the manifest is looked for among the accepted
 * files. The first failure ends the check with an error, so a caller gets either the complete list
 * or none of it.
 */
#include "archive/archive_limits.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "core/byte_size.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

constexpr std::uint8_t kUnixHost = 3;
constexpr std::uint32_t kFileTypeMask = 0xF000;
constexpr std::uint32_t kSymbolicLinkType = 0xA000;

// Archives made on Unix keep the file mode in the upper 16 bits of the external attributes.
// 0xA1FF0000 gives mode 0xA1FF, whose type bits are 0xA000, a link; a regular file's 0x81A4 gives
// 0x8000. The type must be compared whole, since the two share a bit.
bool is_symbolic_link(const ZipEntryInfo& entry) {
  if (entry.external_attributes == 0 || entry.host_system() != kUnixHost) return false;
  const std::uint32_t mode = entry.external_attributes >> 16;
  return (mode & kFileTypeMask) == kSymbolicLinkType;
}

// A sum that wrapped round would come out small and pass the total limit; held at the maximum, it
// fails.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

}  // namespace

Result<std::vector<ImportEntry>> check_archive_entries(const ZipArchive& archive) {
  if (archive.entry_count() > kMaxArchiveEntries) {
    return fail(new_app_error(ErrorCode::SafetyViolation,
                              fmt::format("This pack contains {} files, which is above the {} file limit.",
                                          archive.entry_count(), kMaxArchiveEntries)));
  }
  std::vector<ImportEntry> accepted;
  std::unordered_set<std::string> seen;
  std::uint64_t total = 0;
  for (std::size_t index = 0; index < archive.entries().size(); ++index) {
    if (auto opened = archive.open_entry(index); !opened) return fail(app_error_from_zip(opened.error()));
    const ZipEntryInfo& entry = archive.entries()[index];
    // Before the directory test: a link whose name ends in '/' is still a link.
    if (is_symbolic_link(entry)) {
      return fail(with_error_detail(
          with_error_hint(new_app_error(ErrorCode::SafetyViolation,
                                        "This pack contains a symbolic link, which Tamber does not allow."),
                          "Symbolic links can point outside the pack folder."),
          fmt::format("entry: {}", entry.name)));
    }
    // Directory entries count towards the entry limit but are not listed.
    if (!entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\')) continue;
    PackEntry checked = TRY(check_pack_entry_path(entry.name));
    // Duplicates are found by the checked path, not the raw name, because that is where the file
    // would be written.
    if (!seen.insert(checked.path).second) {
      return fail(new_app_error(ErrorCode::SafetyViolation,
                                fmt::format("This pack contains two entries that would be written to '{}'.",
                                            pack_path_file_name(checked.path))));
    }
    TRY_VOID(check_file_size_limit(checked.path, checked.kind, entry.uncompressed_size));
    // The division rounds down: 2010 bytes from 10 give 201 and are refused, while 2009 give 200
    // and pass. A compressed size of 0 counts as 1, which avoids dividing by zero.
    const std::uint64_t ratio = entry.uncompressed_size / std::max<std::uint64_t>(entry.compressed_size, 1);
    if (ratio > kMaxExpansionRatio) {
      return fail(with_error_detail(
          new_app_error(ErrorCode::SafetyViolation,
                        fmt::format("'{}' expands far more than Tamber allows and was refused.",
                                    pack_path_file_name(checked.path))),
          fmt::format("ratio {}:1", ratio)));
    }
    total = saturating_add(total, entry.uncompressed_size);
    if (total > kMaxArchiveTotalBytes) {
      return fail(new_app_error(ErrorCode::SafetyViolation,
                                fmt::format("This pack expands to more than {}, which is above the import limit.",
                                            format_byte_size(kMaxArchiveTotalBytes))));
    }
    // The path is moved out here, so checks and messages that need it must come before.
    accepted.push_back(ImportEntry{entry.name, std::move(checked.path), entry.uncompressed_size, checked.kind});
  }
  const bool has_manifest =
      std::any_of(accepted.begin(), accepted.end(), [](const ImportEntry& e) { return e.pack_path == "manifest.json"; });
  if (!has_manifest) {
    return fail(with_error_hint(new_app_error(ErrorCode::ManifestInvalid,
                                              "This file does not contain a manifest.json, so it is not a valid pack."),
                                "A .lumekit archive must have manifest.json at its top level."));
  }
  return accepted;
}

}  // namespace tamber
