#include "install/wallpaper_image.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "catalogue/pack_record.h"
#include "safety/pack_file_kind.h"
#include "safety/pack_inventory.h"
#include "store/app_state.h"

namespace tamber {
namespace {

bool names_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The step's own component first, then the pack's artwork, then the first
// wallpaper component's.
const ArtworkSpec* choose_artwork(const PackManifest& manifest, std::string_view component_id) {
  for (const PackComponent& component : manifest.components) {
    if (component.id == component_id && component.artwork) return &*component.artwork;
  }
  if (manifest.artwork) return &*manifest.artwork;
  for (const PackComponent& component : manifest.components) {
    if (component.type == ComponentType::Wallpaper) return component.artwork ? &*component.artwork : nullptr;
  }
  return nullptr;
}

// Stands in for rendering the artwork: the first raster image of the pack.
std::optional<std::filesystem::path> first_pack_image(const std::filesystem::path& folder) {
  for (const auto& [pack_path, size] : inventory_pack_folder(folder)) {
    const auto kind = classify_pack_file(pack_path);
    if (kind && *kind == PackFileKind::Image && size > 0) return folder / pack_path;
  }
  return std::nullopt;
}

}  // namespace

Result<std::filesystem::path> prepare_step_wallpaper(AppState& state, const InstallPlan& plan,
                                                     const PlannedOperation& step, const WallpaperPayload& payload) {
  if (names_regular_file(payload.image)) return payload.image;
  const AppError missing =
      new_app_error(ErrorCode::Filesystem,
                    fmt::format("{} could not be applied because its wallpaper image is missing. No changes were kept.",
                                plan.pack_name));
  auto pack = load_pack_by_id(state.db, plan.pack_id);
  if (!pack || !pack->install_dir || choose_artwork(pack->manifest, step.component_id) == nullptr) {
    return fail(missing);
  }
  auto image = first_pack_image(*pack->install_dir);
  if (!image) return fail(missing);
  return *image;
}

}  // namespace tamber
