// Why a component type has the support it has on Windows: the one explanation
// text per type that the compatibility report, the pack detail and the preview
// show beside each component, and the support level that goes with it.
#pragma once

#include <string>

#include "manifest/component_type.h"
#include "platform/theme_platform.h"

namespace tamber {

/// The explanation of a component type on Windows ("Desktop wallpaper is
/// applied to Windows.").
std::string component_support_note(ComponentType type);

/// The support of a component type on Windows, the fixed table the Windows
/// platform object answers too; it does not depend on the mode.
ComponentSupport windows_component_support(ComponentType type);

}  // namespace tamber
