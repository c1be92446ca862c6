// The rules for a manifest field that names a file of the pack: a safe pack
// path to a file of a documented type, present in the inventory within its
// size limit, and of a kind the field accepts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "manifest/validate/validation_context.h"
#include "safety/pack_file_kind.h"

namespace tamber {

/// The normal path when the reference is usable; otherwise an error is added
/// (unsafe_path, unsupported_file_type, missing_asset or file_too_large) and
/// there is none. An empty inventory means presence and size go unchecked.
std::optional<std::string> check_asset_reference(ValidationContext& context, const std::string& field,
                                                 std::string_view reference);

/// Adds wrong_asset_kind when the file's kind is not among `accepted`.
void check_asset_kind(ValidationContext& context, const std::string& field, std::string_view normal_path,
                      std::initializer_list<PackFileKind> accepted);

/// check_asset_reference, then check_asset_kind when it yielded a path.
void check_asset_file(ValidationContext& context, const std::string& field, std::string_view reference,
                      std::initializer_list<PackFileKind> accepted);

}  // namespace tamber
