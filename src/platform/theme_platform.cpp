/*
 * Turns component support and the environment description into their JSON form. The support words
 * are indexed by enumerator value, so their order must follow ComponentSupport. The environment
 * has a writer only, which emits its keys in call order.
 */
#include "platform/theme_platform.h"

#include <array>

namespace tamber {

namespace {
constexpr std::array<std::string_view, 4> kSupportWords{"systemApply", "appOwned", "previewOnly", "unavailable"};
}  // namespace

std::span<const std::string_view> json_words(std::type_identity<ComponentSupport>) { return kSupportWords; }

std::string_view component_support_json_text(ComponentSupport support) {
  // A value outside the enumerators makes at() throw instead of reading past the table.
  return kSupportWords.at(static_cast<std::size_t>(support));
}

void JsonCodec<EnvironmentInfo>::write(JsonWriter& writer, const EnvironmentInfo& info) {
  writer.begin_object();
  writer.member("platform", platform_json_text(info.platform));
  writer.member("label", info.label);
  writer.member("available", info.available);
  writer.key("notes");
  writer.begin_array();
  for (const std::string& note : info.notes) writer.string(note);
  writer.end_array();
  writer.member("displayWidth", info.display_width);
  writer.member("displayHeight", info.display_height);
  writer.end_object();
}

}  // namespace tamber
