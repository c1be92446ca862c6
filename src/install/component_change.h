// ComponentChange: what one component of a pack would do on this PC, with its
// support level and the explanation shown beside it. One record serves the
// compatibility report, the pack detail and the preview, and one writer gives
// all three the same JSON form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/writer.h"
#include "manifest/model.h"
#include "platform/theme_platform.h"

namespace tamber {

struct ComponentChange {
  std::string component_id;
  ComponentType component_type = ComponentType::Wallpaper;
  std::string label;  // the component's display name
  ComponentTarget target = ComponentTarget::Desktop;
  ComponentSupport support = ComponentSupport::PreviewOnly;
  std::string explanation;
  bool interactive = false;  // desktop widgets and overlays

  friend bool operator==(const ComponentChange&, const ComponentChange&) = default;
};

/// The member "support" with the level's word.
void serialize_support_field(JsonWriter& writer, ComponentSupport support);

/// The member `key` ("components", "changes") holding the list, each object
/// with componentId, componentType, label, target, support, explanation and
/// interactive in that order.
void serialize_component_changes_field(JsonWriter& writer, std::string_view key,
                                       const std::vector<ComponentChange>& changes);

}  // namespace tamber
