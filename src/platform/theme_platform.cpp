#include "platform/theme_platform.h"

#include <array>

namespace tamber {

std::string_view component_support_json_text(ComponentSupport support) {
  static constexpr std::array<std::string_view, 4> kTexts{"systemApply", "appOwned", "previewOnly", "unavailable"};
  return kTexts.at(static_cast<std::size_t>(support));
}

}  // namespace tamber
