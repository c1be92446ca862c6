// Pack paths: the relative, '/'-separated names of the files inside a pack, as a
// manifest, an archive entry or a folder walk gives them. These rules turn such
// a path into its one normal form and refuse anything that could reach outside
// the pack or that Windows cannot store reliably. Every refusal is an AppError
// "safetyViolation" naming the offending file or segment.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/result.h"
#include "safety/pack_file_kind.h"

namespace tamber {

inline constexpr std::size_t kMaxPackPathCharacters = 200;
inline constexpr std::size_t kMaxPackPathSegments = 8;

/// The entries a pack may hold at its top level, in the order the hint lists them.
inline constexpr std::array<std::string_view, 7> kAllowedTopLevelEntries{
    "manifest.json", "preview", "shared", "windows", "linux", "macos", "metadata"};

/// The normal form: trimmed, '/'-separated, one to eight segments, no "." or
/// "..", no forbidden or control characters, no trailing space or dot, no
/// reserved device name. Letter case is kept.
Result<std::string> normalize_pack_path(std::string_view path);

/// The text after the last '/', the whole text when there is none.
std::string_view pack_path_file_name(std::string_view path);

/// Refuses a normal path whose first segment is not one of the allowed entries
/// (compared exactly, case included).
Result<void> check_top_level_entry(std::string_view normal_path);

struct PackEntry {
  std::string path;  // normal pack path
  PackFileKind kind;

  friend bool operator==(const PackEntry&, const PackEntry&) = default;
};

/// The full rule for one file a pack may contain: normal path, allowed top-level
/// entry, accepted type, and data files only as manifest.json or under
/// metadata/. The size limit is the caller's, once it knows the size.
Result<PackEntry> check_pack_entry_path(std::string_view path);

}  // namespace tamber
