// The files of a creator project: listing them, adding one the user picks in
// the open dialog (under a name made safe for a pack, in its category's
// folder, after the path, type, size and SVG rules) and removing one. These
// work on the project folder alone, found from the id without the database.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/record.h"
#include "safety/pack_file_kind.h"
#include "services/host_services.h"
#include "state/app_state.h"

namespace tamber {

inline constexpr std::array<std::string_view, 7> kPackFileKindWords{"image", "vectorImage", "audio", "cursor",
                                                                    "icon",  "font",        "data"};
inline std::span<const std::string_view> json_words(std::type_identity<PackFileKind>) { return kPackFileKindWords; }

struct CreatorAsset {
  std::string relative_path;  // the normal pack path, '/'-separated
  std::string file_name;
  PackFileKind kind = PackFileKind::Image;
  std::uint64_t size_bytes = 0;
  std::string size_display;
  std::string path;  // absolute, for the page's thumbnails
};
const JsonRecord<CreatorAsset>& json_record(std::type_identity<CreatorAsset>);

/// The name a chosen file is stored under: a slug of the stem (ASCII letters
/// and digits, runs of space, '-' and '_' as one '-', "asset" when nothing is
/// left, cut to 48 characters) and the lower-cased extension. Refuses an
/// extension a pack file may not have, naming `chosen_name`.
Result<std::string> asset_file_name(std::string_view chosen_name, std::string_view stem, std::string_view extension);

/// The project's files except its top-level manifest.json, sorted by their
/// relative path byte by byte. A folder that does not exist lists nothing.
Result<std::vector<CreatorAsset>> list_creator_assets(const AppPaths& paths, std::string_view project_id);

/// Asks for a file and copies it into the category's folder; none when the
/// dialog was cancelled. Every check runs before the project folder is touched.
Result<std::optional<CreatorAsset>> import_creator_asset(AppState& state, DialogService& dialogs,
                                                         std::string_view project_id, std::string_view category);

/// Deletes one file of the project; never the manifest. A path that names no
/// file of the project changes nothing and is no failure.
Result<void> remove_creator_asset(const AppPaths& paths, std::string_view project_id, std::string_view relative_path);

}  // namespace tamber
