#include "host/body_arguments.h"

#include <set>
#include <string>

#include <fmt/format.h>

#include "json/reader.h"
#include "json/value.h"

namespace tamber {
namespace {

// The first repeated key of a document, and the top-level member it stands in.
struct RepeatedKey {
  std::string argument;
  std::string reason;
};

// Walks a document that has already been read once (so only a repeated key can
// stop it) and stops at the first key that occurs twice in one object.
bool walk_value(JsonSource& source, RepeatedKey& found);

bool walk_object(JsonSource& source, RepeatedKey& found, bool top_level) {
  if (!source.begin_object("an object")) return false;
  std::set<std::string, std::less<>> keys;
  for (;;) {
    std::string_view key;
    bool present = false;
    if (!source.next_key(key, present)) return false;
    if (!present) return true;
    if (!keys.emplace(key).second) {
      found.reason = fmt::format("duplicate field `{}`", key);
      if (top_level) found.argument = std::string(key);
      return source.fail(found.reason, FaultPlace::Value);
    }
    if (top_level) found.argument = std::string(key);
    if (!source.enter_member_value() || !walk_value(source, found)) return false;
  }
}

bool walk_value(JsonSource& source, RepeatedKey& found) {
  JsonKind kind{};
  if (!source.peek(kind)) return false;
  if (kind == JsonKind::Object) return walk_object(source, found, false);
  if (kind != JsonKind::Array) return source.skip_value();
  if (!source.begin_array("an array")) return false;
  for (;;) {
    bool present = false;
    if (!source.next_element(present)) return false;
    if (!present) return true;
    if (!walk_value(source, found)) return false;
  }
}

}  // namespace

CommandArguments arguments_from_json_body(std::string_view body) {
  if (body.empty()) return CommandArguments::none();
  auto value = parse_json_value(body);
  if (!value) return CommandArguments::undecodable("invalid JSON arguments: " + value.error().full_text());
  const bool is_object = value->is_object();
  CommandArguments arguments = CommandArguments::from_json(std::move(*value));
  if (!is_object) return arguments;

  RepeatedKey found;
  const auto fault = json_detail::read_text_into(
      body, [](JsonSource& source, void* out) { return walk_object(source, *static_cast<RepeatedKey*>(out), true); },
      &found);
  if (fault && !found.reason.empty()) arguments.note_repeated_key(std::move(found.argument), std::move(found.reason));
  return arguments;
}

}  // namespace tamber
