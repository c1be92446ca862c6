/*
 * Turns a path from a pack into one normal form, or refuses it with an error saying which rule it
 * broke. Normalizing trims, unifies separators, splits into segments and checks each one. The full
 * entry check builds on that: it normalizes first, because the top-level, file type and data
 * placement rules all compare the normal text.
 */
#include "safety/pack_path.h"

#include <vector>

#include <fmt/format.h>

#include "core/utf8_text.h"

namespace tamber {
namespace {

constexpr std::string_view kForbiddenCharacters = "<>:\"|?*";

// Kept lower-case because check_segment compares them with a lower-cased stem.
constexpr std::array<std::string_view, 22> kReservedDeviceNames{
    "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

AppError safety_error(std::string message) { return new_app_error(ErrorCode::SafetyViolation, std::move(message)); }

// Without the unsigned cast, bytes of 0x80 and up would be negative where char is signed, and
// non-ASCII UTF-8 names would be taken for control characters.
bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The segment must not be empty, since back() is read without a test; normalize_pack_path drops
// empty pieces beforehand.
Result<void> check_segment(std::string_view segment) {
  // The first offending character of the segment is named, whichever of the
  // seven it is.
  const std::size_t forbidden = segment.find_first_of(kForbiddenCharacters);
  if (forbidden != std::string_view::npos) {
    return fail(safety_error(fmt::format("'{}' contains the character '{}', which is not allowed in a pack path.",
                                         segment, segment[forbidden])));
  }
  for (char c : segment) {
    // Unlike the other refusals here, this one does not quote the segment, which keeps the raw
    // control byte out of the message.
    if (is_control_byte(c)) return fail(safety_error("A pack path contains a control character."));
  }
  if (segment.back() == ' ' || segment.back() == '.') {
    return fail(safety_error(
        fmt::format("'{}' ends with a space or dot, which Windows cannot store reliably.", segment)));
  }
  // The stem ends at the first dot, so "NUL.tar.gz" gives "nul" and is refused, while
  // "console.png" gives "console" and passes.
  const std::string stem = ascii_lowercase(segment.substr(0, segment.find('.')));
  for (std::string_view reserved : kReservedDeviceNames) {
    if (stem == reserved) {
      return fail(safety_error(fmt::format("'{}' uses a name Windows reserves for hardware devices.", segment)));
    }
  }
  return {};
}

}  // namespace

std::string_view pack_path_file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Result<std::string> normalize_pack_path(std::string_view path) {
  const std::string_view trimmed = trim_white_space(path);
  if (trimmed.empty()) return fail(safety_error("A pack entry has an empty path."));
  // Counted on the trimmed text before empty and "." pieces are dropped, so "a//b" counts as four.
  if (count_scalar_values(trimmed) > kMaxPackPathCharacters) {
    return fail(safety_error(
        fmt::format("A pack entry's path is longer than the {} character limit.", kMaxPackPathCharacters)));
  }

  // From here on file_name and the segments are views into this copy, so it must not change once
  // the separators are replaced. Replacing them before the split lets "a\..\b" be caught like
  // "a/../b".
  std::string text(trimmed);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const std::string_view file_name = pack_path_file_name(text);
  // Must come before the single-slash test, which would also match and report a network path as
  // merely absolute.
  if (text.starts_with("//")) return fail(safety_error("A pack entry points at a network location."));
  if (text.starts_with('/')) {
    return fail(safety_error(fmt::format("'{}' uses an absolute path. Pack entries must be relative.", file_name)));
  }
  if (text.size() >= 2 && text[1] == ':') {
    return fail(safety_error(fmt::format("'{}' uses an absolute path with a drive letter.", file_name)));
  }

  std::vector<std::string_view> segments;
  const std::string_view view(text);
  std::size_t start = 0;
  // The bound includes view.size() so that a trailing slash ends in one empty piece, which is
  // skipped. For "a/b" the pieces start at 0 and 2, then start becomes 4 and the loop ends.
  while (start <= view.size()) {
    const std::size_t slash = std::min(view.find('/', start), view.size());
    const std::string_view piece = view.substr(start, slash - start);
    start = slash + 1;
    if (piece.empty() || piece == ".") continue;
    // Refused rather than resolved, even where the result would stay inside, as in "a/../b".
    if (piece == "..") {
      return fail(with_error_hint(
          safety_error(fmt::format("'{}' tries to escape the pack folder using '..'.", file_name)),
          "Pack paths may only point at files inside the pack."));
    }
    segments.push_back(piece);
  }
  if (segments.empty()) return fail(safety_error("A pack entry resolves to an empty path."));
  // The file name counts as a segment too, so at most seven folders can stand above it.
  if (segments.size() > kMaxPackPathSegments) {
    return fail(safety_error(
        fmt::format("'{}' is nested deeper than the {} folder limit.", file_name, kMaxPackPathSegments)));
  }
  for (std::string_view segment : segments) TRY_VOID(check_segment(segment));
  return fmt::format("{}", fmt::join(segments, "/"));
}

Result<void> check_top_level_entry(std::string_view normal_path) {
  // Without a slash the whole path is the first segment, so a bare "shared" passes here;
  // check_pack_entry_path then refuses it for lacking an extension.
  const std::string_view first = normal_path.substr(0, normal_path.find('/'));
  for (std::string_view allowed : kAllowedTopLevelEntries) {
    if (first == allowed) return {};
  }
  return fail(with_error_hint(
      safety_error(fmt::format("This pack contains a '{}' folder, which is not part of the pack format.", first)),
      fmt::format("Allowed top-level entries are: {}.", fmt::join(kAllowedTopLevelEntries, ", "))));
}

Result<PackEntry> check_pack_entry_path(std::string_view path) {
  std::string normal = TRY(normalize_pack_path(path));
  TRY_VOID(check_top_level_entry(normal));
  const PackFileKind kind = TRY(classify_pack_file(normal));
  // "metadata/notes.txt" passes and "shared/notes.txt" is refused.
  if (kind == PackFileKind::Data && normal != "manifest.json" && !normal.starts_with("metadata/")) {
    return fail(safety_error(
        fmt::format("'{}' places a data file outside the metadata folder.", pack_path_file_name(normal))));
  }
  return PackEntry{std::move(normal), kind};
}

}  // namespace tamber
