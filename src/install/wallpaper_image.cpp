/*
 * Finds the picture for a wallpaper step. The payload's own file wins when it exists; otherwise
 * the pack is loaded, an artwork is chosen from its manifest and rendered at the display's size.
 */
#include "install/wallpaper_image.h"

#include <fmt/format.h>

#include <system_error>

#include "artwork/wallpaper_artwork.h"
#include "catalogue/pack_record.h"
#include "state/app_state.h"

namespace tamber {
namespace {

// The error_code overload makes an unreadable path answer false instead of throwing. A folder or
// an empty path also answers false, which sends the step on to the artwork.
bool names_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The step's own component first, then the pack's artwork, then the first
// wallpaper component's.
const ArtworkSpec* choose_artwork(const PackManifest& manifest, std::string_view component_id) {
  // A matching component without artwork does not end the search; the pack's artwork is tried
  // next. The answer points into `manifest`, which must outlive its use.
  for (const PackComponent& component : manifest.components) {
    if (component.id == component_id && component.artwork) return &*component.artwork;
  }
  if (manifest.artwork) return &*manifest.artwork;
  for (const PackComponent& component : manifest.components) {
    if (component.type == ComponentType::Wallpaper) return component.artwork ? &*component.artwork : nullptr;
  }
  return nullptr;
}

}  // namespace

Result<std::filesystem::path> prepare_step_wallpaper(AppState& state, const InstallPlan& plan,
                                                     const PlannedOperation& step, const WallpaperPayload& payload) {
  if (names_regular_file(payload.image)) return payload.image;
  // Rollback strips this opening and the closing sentence to get the bare reason, so a change of
  // wording here must be matched in step_failure_reason.
  const AppError missing =
      new_app_error(ErrorCode::Filesystem,
                    fmt::format("{} could not be applied because its wallpaper image is missing. No changes were kept.",
                                plan.pack_name));
  // A pack that fails to load is reported as a missing image too. `pack` owns the manifest that
  // `artwork` points into, so it has to live until the rendering is done.
  auto pack = load_pack_by_id(state.db, plan.pack_id);
  const ArtworkSpec* artwork = pack ? choose_artwork(pack->manifest, step.component_id) : nullptr;
  if (artwork == nullptr) return fail(missing);
  // Rendered once per pack, artwork and screen size; a later install reuses the file.
  const DisplaySize screen = state.platform->display_size();
  return rendered_wallpaper(state.paths.wallpapers, plan.pack_id, *artwork, screen.width, screen.height,
                            *state.file_sync);
}

}  // namespace tamber
