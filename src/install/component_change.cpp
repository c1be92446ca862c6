/*
 * Writes component changes as JSON objects, keeping the caller's order. The list goes out as a
 * member under a key the caller chooses, so the caller must have an object open in the writer.
 */
#include "install/component_change.h"

namespace tamber {

void serialize_support_field(JsonWriter& writer, ComponentSupport support) {
  writer.member("support", component_support_json_text(support));
}

// An empty list still writes the key, with an empty array, so readers find the member either way.
void serialize_component_changes_field(JsonWriter& writer, std::string_view key,
                                       const std::vector<ComponentChange>& changes) {
  writer.key(key);
  writer.begin_array();
  for (const ComponentChange& change : changes) {
    writer.begin_object();
    writer.member("componentId", change.component_id);
    writer.member("componentType", json_word(change.component_type));
    writer.member("label", change.label);
    writer.member("target", json_word(change.target));
    serialize_support_field(writer, change.support);
    writer.member("explanation", change.explanation);
    writer.member("interactive", change.interactive);
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace tamber
