// The creator's asset categories: which kinds of file a project can be given,
// and the pack folder each kind goes into. A fixed table; the answer of
// `creator_asset_categories` is built from it afresh at every call.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "safety/pack_file_kind.h"

namespace tamber {

/// The extensions the creator offers for a kind, in order ("png", "jpg", …).
std::span<const std::string_view> asset_kind_extensions(PackFileKind kind);

/// One row of the fixed category table.
struct AssetCategoryRow {
  std::string_view id;      // "wallpapers"
  std::string_view folder;  // "shared/wallpapers", relative to the project folder
  std::span<const PackFileKind> kinds;
};

/// The row whose id is exactly `id`; none for an unknown id.
const AssetCategoryRow* find_asset_category(std::string_view id);

/// One category as the page receives it.
struct AssetCategory {
  std::string id;
  std::string folder;
  std::vector<std::string> accepted_extensions;  // the kinds' extensions, each once, first occurrence kept
  std::string max_size_display;                  // the largest size limit among the kinds
  friend bool operator==(const AssetCategory&, const AssetCategory&) = default;
};
const JsonRecord<AssetCategory>& json_record(std::type_identity<AssetCategory>);

/// The five AssetCategory records in table order. Needs no state and cannot fail.
std::vector<AssetCategory> creator_asset_categories();

}  // namespace tamber
