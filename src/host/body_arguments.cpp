#include "host/body_arguments.h"

#include "json/value.h"

namespace tamber {

std::expected<CommandArguments, std::string> arguments_from_json_body(std::string_view body) {
  if (body.empty()) return CommandArguments::none();
  auto value = parse_json_value(body);
  if (!value) return std::unexpected("invalid JSON arguments: " + value.error().full_text());
  return CommandArguments::from_json(std::move(*value));
}

}  // namespace tamber
