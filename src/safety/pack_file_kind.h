// The kinds of file a pack may carry, told apart by extension, and the size
// limit of each kind. Every refusal is a "safetyViolation" naming the file.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string_view>

#include "core/result.h"

namespace tamber {

enum class PackFileKind : std::uint8_t { Image, VectorImage, Audio, Cursor, Icon, Font, Data };

inline constexpr std::array<PackFileKind, 7> kAllPackFileKinds{
    PackFileKind::Image, PackFileKind::VectorImage, PackFileKind::Audio, PackFileKind::Cursor,
    PackFileKind::Icon,  PackFileKind::Font,        PackFileKind::Data};

/// The extensions a pack file may have, lower-case, in the order hints list them.
std::span<const std::string_view> supported_file_extensions();

/// The word messages use for the kind ("vector image").
std::string_view pack_file_kind_label(PackFileKind kind);

/// The largest size in bytes a file of this kind may have.
std::uint64_t pack_file_size_limit(PackFileKind kind);

/// The kind of the file a path names, by its extension (case-insensitive);
/// refuses a file name without an extension or with an unaccepted one.
Result<PackFileKind> classify_pack_file(std::string_view path);

/// Refuses a size above the kind's limit; `path` only names the file.
Result<void> check_file_size_limit(std::string_view path, PackFileKind kind, std::uint64_t size);

}  // namespace tamber
