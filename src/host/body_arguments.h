// The argument document of a command call as both hosts receive it: the JSON
// text of a request body, where an empty body means a call without arguments.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "app/command.h"

namespace tamber {

/// The arguments in `body`; a body that is not JSON is refused with the text
/// the page is answered with ("invalid JSON arguments: ...").
std::expected<CommandArguments, std::string> arguments_from_json_body(std::string_view body);

}  // namespace tamber
