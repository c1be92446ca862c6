/*
 * Decides from a file name's extension alone which kind a pack file is, and how many bytes that
 * kind may take; the content is not read. One table maps extensions to kinds, and a second gives
 * each kind its label and limit. A caller classifies the path first, then passes the resulting
 * kind with the size to the limit check.
 */
#include "safety/pack_file_kind.h"

#include <fmt/format.h>

#include "core/byte_size.h"
#include "core/utf8_text.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

struct KindFacts {
  std::string_view label;
  std::uint64_t limit;
};

// Rows stand in the order of PackFileKind's enumerators, because facts() indexes by the enum's
// number: Audio is 2, so it gets the third row and 16 MiB. Reordering only one of the two would
// silently swap labels and limits.
constexpr std::array<KindFacts, 7> kKindFacts{{
    {"image", 32ull * 1024 * 1024},
    {"vector image", 2ull * 1024 * 1024},
    {"audio", 16ull * 1024 * 1024},
    {"cursor", 1ull * 1024 * 1024},
    {"icon", 4ull * 1024 * 1024},
    {"font", 8ull * 1024 * 1024},
    {"data", 2ull * 1024 * 1024},
}};

struct ExtensionKind {
  std::string_view extension;
  PackFileKind kind;
};

// Entries must be lower-case and without the dot, since classify_pack_file compares them with
// lower-cased text.
constexpr std::array<ExtensionKind, 17> kExtensions{{
    {"png", PackFileKind::Image},   {"jpg", PackFileKind::Image},        {"jpeg", PackFileKind::Image},
    {"webp", PackFileKind::Image},  {"bmp", PackFileKind::Image},        {"svg", PackFileKind::VectorImage},
    {"wav", PackFileKind::Audio},   {"ogg", PackFileKind::Audio},        {"cur", PackFileKind::Cursor},
    {"ani", PackFileKind::Cursor},  {"ico", PackFileKind::Icon},         {"ttf", PackFileKind::Font},
    {"otf", PackFileKind::Font},    {"woff2", PackFileKind::Font},       {"json", PackFileKind::Data},
    {"txt", PackFileKind::Data},    {"md", PackFileKind::Data},
}};

// Derived from kExtensions, so hints and the public list cannot drift from what is accepted.
constexpr std::array<std::string_view, 17> kExtensionNames = [] {
  std::array<std::string_view, 17> names{};
  for (std::size_t i = 0; i < kExtensions.size(); ++i) names[i] = kExtensions[i].extension;
  return names;
}();

const KindFacts& facts(PackFileKind kind) { return kKindFacts.at(static_cast<std::size_t>(kind)); }

AppError safety_error(std::string message) { return new_app_error(ErrorCode::SafetyViolation, std::move(message)); }

}  // namespace

std::span<const std::string_view> supported_file_extensions() { return kExtensionNames; }

std::string_view pack_file_kind_label(PackFileKind kind) { return facts(kind).label; }

std::uint64_t pack_file_size_limit(PackFileKind kind) { return facts(kind).limit; }

Result<PackFileKind> classify_pack_file(std::string_view path) {
  const std::string_view file_name = pack_path_file_name(path);
  // The last dot decides: "a.tar.png" is an image. Searching the file name alone keeps a dot in a
  // folder name, as in "v1.2/readme", from counting.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == file_name.size()) {
    return fail(with_error_hint(
        safety_error(fmt::format("'{}' has no file extension, so Tamber cannot tell what it is.", file_name)),
        "Every file in a pack must use one of the documented formats."));
  }
  const std::string extension = ascii_lowercase(file_name.substr(dot + 1));
  for (const ExtensionKind& entry : kExtensions) {
    if (entry.extension == extension) return entry.kind;
  }
  return fail(with_error_hint(
      safety_error(fmt::format("'{}' uses the unsupported file type .{}.", file_name, extension)),
      fmt::format("Accepted types are: {}.", fmt::join(kExtensionNames, ", "))));
}

Result<void> check_file_size_limit(std::string_view path, PackFileKind kind, std::uint64_t size) {
  const std::uint64_t limit = pack_file_size_limit(kind);
  // The limit is inclusive: an image of exactly 33,554,432 bytes passes, one byte more is refused.
  if (size <= limit) return {};
  return fail(with_error_hint(
      safety_error(fmt::format("'{}' is {} but the limit for a pack {} is {}.", pack_path_file_name(path),
                               format_byte_size(size), pack_file_kind_label(kind), format_byte_size(limit))),
      "Compress the file or reduce its resolution, then export again."));
}

}  // namespace tamber
