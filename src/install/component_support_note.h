// Why a component type has the support it has on Windows: the one explanation
// text per type that the compatibility report, the pack detail and the preview
// show beside each component.
#pragma once

#include <string>

#include "manifest/component_type.h"

namespace tamber {

/// The explanation of a component type on Windows ("Desktop wallpaper is
/// applied to Windows.").
std::string component_support_note(ComponentType type);

}  // namespace tamber
