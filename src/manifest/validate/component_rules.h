// The rules for a manifest's components: how many there are, each one's id,
// label, target and platform scope, the folders its files come from, and the
// payload its type needs.
#pragma once

#include "manifest/validate/validation_context.h"

namespace tamber {

inline constexpr std::size_t kMaxComponents = 64;

/// Appends the components' issues to the context, component by component.
void validate_components(ValidationContext& context);

/// The one target each component type may change.
ComponentTarget allowed_component_target(ComponentType type);

}  // namespace tamber
