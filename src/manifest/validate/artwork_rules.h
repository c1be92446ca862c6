// The limits of generated artwork wherever a manifest describes one: the
// pack's cover, a preview scene, a wallpaper component.
#pragma once

#include <optional>
#include <string>

#include "manifest/validate/validation_context.h"

namespace tamber {

/// Checks angle, intensity, vignette, the stops and the accents under the field
/// path `field` (such as "previewScenes[0].artwork"); nothing when absent.
void check_generated_artwork(ValidationContext& context, const std::string& field,
                             const std::optional<ArtworkSpec>& artwork);

}  // namespace tamber
