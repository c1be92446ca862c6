/*
 * Holds the fixed table that ties each asset category to a pack folder and to the file kinds it
 * takes, and the extensions offered for each kind. Importing looks up a single row by id and uses
 * its folder and kinds. The page's list is built by walking the rows, merging the extensions of
 * their kinds and formatting the largest size limit. The tables are constants, so nothing needs
 * setting up first.
 */
#include "creator/asset_categories.h"

#include <algorithm>
#include <array>

#include "core/byte_size.h"

namespace tamber {
namespace {

// The category rows hold spans over these arrays, which therefore have to outlive them; at
// namespace scope they last as long as the program.
constexpr std::array<PackFileKind, 2> kWallpaperKinds{PackFileKind::Image, PackFileKind::VectorImage};
constexpr std::array<PackFileKind, 3> kIconKinds{PackFileKind::Icon, PackFileKind::Image, PackFileKind::VectorImage};
constexpr std::array<PackFileKind, 1> kSoundKinds{PackFileKind::Audio};
constexpr std::array<PackFileKind, 1> kFontKinds{PackFileKind::Font};
constexpr std::array<PackFileKind, 1> kCursorKinds{PackFileKind::Cursor};

// The order of the rows is the order the page receives. Each folder becomes the start of the
// stored path, as in "shared/icons/star.png".
constexpr std::array<AssetCategoryRow, 5> kCategories{{
    {"wallpapers", "shared/wallpapers", kWallpaperKinds},
    {"icons", "shared/icons", kIconKinds},
    {"sounds", "shared/sounds", kSoundKinds},
    {"fonts", "shared/fonts", kFontKinds},
    {"cursors", "windows/cursors", kCursorKinds},
}};

// Extensions are written in lower case without the dot, the form in which asset_file_name builds
// stored names.
constexpr std::array<std::string_view, 5> kImageExtensions{"png", "jpg", "jpeg", "webp", "bmp"};
constexpr std::array<std::string_view, 1> kVectorExtensions{"svg"};
constexpr std::array<std::string_view, 2> kAudioExtensions{"wav", "ogg"};
constexpr std::array<std::string_view, 2> kCursorExtensions{"cur", "ani"};
constexpr std::array<std::string_view, 2> kIconExtensions{"ico", "png"};
constexpr std::array<std::string_view, 3> kFontExtensions{"ttf", "otf", "woff2"};
constexpr std::array<std::string_view, 1> kDataExtensions{"json"};

constexpr auto kAssetCategoryFields = json_fields<AssetCategory>({
    json_field<&AssetCategory::id>("id", Presence::Required),
    json_field<&AssetCategory::folder>("folder", Presence::Required),
    json_field<&AssetCategory::accepted_extensions>("acceptedExtensions", Presence::Required),
    json_field<&AssetCategory::max_size_display>("maxSizeDisplay", Presence::Required),
});

}  // namespace

const JsonRecord<AssetCategory>& json_record(std::type_identity<AssetCategory>) {
  static constexpr JsonRecord<AssetCategory> record{"AssetCategory", kAssetCategoryFields};
  return record;
}

std::span<const std::string_view> asset_kind_extensions(PackFileKind kind) {
  // There is no default case, so a compiler can warn when a new kind is missing here; such a kind
  // would get the empty list below. Data has extensions but belongs to no category row.
  switch (kind) {
    case PackFileKind::Image: return kImageExtensions;
    case PackFileKind::VectorImage: return kVectorExtensions;
    case PackFileKind::Audio: return kAudioExtensions;
    case PackFileKind::Cursor: return kCursorExtensions;
    case PackFileKind::Icon: return kIconExtensions;
    case PackFileKind::Font: return kFontExtensions;
    case PackFileKind::Data: return kDataExtensions;
  }
  return {};
}

// The match is case-sensitive. The pointer leads into the constant table, so it stays valid and
// must not be freed.
const AssetCategoryRow* find_asset_category(std::string_view id) {
  const auto found = std::ranges::find(kCategories, id, &AssetCategoryRow::id);
  return found == kCategories.end() ? nullptr : &*found;
}

std::vector<AssetCategory> creator_asset_categories() {
  std::vector<AssetCategory> categories;
  for (const AssetCategoryRow& row : kCategories) {
    AssetCategory category{std::string(row.id), std::string(row.folder), {}, {}};
    std::uint64_t largest_limit = 0;
    for (const PackFileKind kind : row.kinds) {
      for (const std::string_view extension : asset_kind_extensions(kind)) {
        // Kinds can share an extension: icons list "ico", "png" and then the image types, where
        // the second "png" is dropped.
        if (std::ranges::find(category.accepted_extensions, extension) == category.accepted_extensions.end()) {
          category.accepted_extensions.emplace_back(extension);
        }
      }
      // Only a figure to show: an import is checked against the limit of the file's own kind,
      // which can be lower than this one.
      largest_limit = std::max(largest_limit, pack_file_size_limit(kind));
    }
    category.max_size_display = format_byte_size(largest_limit);
    categories.push_back(std::move(category));
  }
  return categories;
}

}  // namespace tamber
