/*
 * Decides whether a text in the manifest names a usable file of the pack. check_asset_reference
 * runs its rules in a fixed order and stops at the first that fails, so one reference yields at
 * most one of its issues. The normalised path it returns is what check_asset_kind works on, and
 * check_asset_file chains the two, so there a kind is judged only for a path that passed.
 */
#include "manifest/validate/asset_rules.h"

#include <fmt/format.h>

#include "safety/pack_path.h"

namespace tamber {

std::optional<std::string> check_asset_reference(ValidationContext& context, const std::string& field,
                                                 std::string_view reference) {
  // Only the message of a path or file rule reaches the issue; its hint is
  // meant for archive entries, not for a manifest field.
  Result<std::string> normal = normalize_pack_path(reference);
  if (!normal) {
    context.error(field, "unsafe_path", normal.error().message);
    return std::nullopt;
  }
  if (const Result<void> top = check_top_level_entry(*normal); !top) {
    context.error(field, "unsafe_path", top.error().message);
    return std::nullopt;
  }
  const Result<PackFileKind> kind = classify_pack_file(*normal);
  if (!kind) {
    context.error(field, "unsupported_file_type", kind.error().message);
    return std::nullopt;
  }
  // Without this return, an empty inventory would make each reference that got this far a
  // missing_asset.
  if (context.inventory.empty()) return std::move(*normal);
  // The lookup uses the normalised path, so the inventory's keys have to be in the same form.
  const auto found = context.inventory.find(*normal);
  if (found == context.inventory.end()) {
    context.error(field, "missing_asset",
                  fmt::format("The manifest refers to '{}', but that file is not in the pack.",
                              pack_path_file_name(*normal)),
                  "Check the path, or add the file before exporting.");
    return std::nullopt;
  }
  if (const Result<void> size = check_file_size_limit(*normal, *kind, found->second); !size) {
    context.error(field, "file_too_large", size.error().message);
    return std::nullopt;
  }
  return std::move(*normal);
}

void check_asset_kind(ValidationContext& context, const std::string& field, std::string_view normal_path,
                      std::initializer_list<PackFileKind> accepted) {
  const Result<PackFileKind> kind = classify_pack_file(normal_path);
  // A type that cannot be classified adds nothing here, because check_asset_reference already
  // reports it as unsupported_file_type.
  if (!kind) return;
  for (PackFileKind allowed : accepted) {
    if (allowed == *kind) return;
  }
  // Joins the accepted labels for the message: two labels A and B become "A or B", and a single
  // label stands alone.
  std::string wanted;
  for (PackFileKind allowed : accepted) {
    if (!wanted.empty()) wanted += " or ";
    wanted += pack_file_kind_label(allowed);
  }
  context.error(field, "wrong_asset_kind",
                fmt::format("'{}' is a {} file, but this field needs {}.", pack_path_file_name(normal_path),
                            pack_file_kind_label(*kind), wanted));
}

void check_asset_file(ValidationContext& context, const std::string& field, std::string_view reference,
                      std::initializer_list<PackFileKind> accepted) {
  if (const std::optional<std::string> normal = check_asset_reference(context, field, reference)) {
    check_asset_kind(context, field, *normal, accepted);
  }
}

}  // namespace tamber
