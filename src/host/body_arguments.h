// The argument document of a command call as both hosts receive it: the JSON
// text of a request body, where an empty body means a call without arguments.
#pragma once

#include <string_view>

#include "app/command.h"

namespace tamber {

/// The arguments in `body`. A body that is not JSON becomes arguments that the
/// dispatcher refuses with "invalid JSON arguments: ..." once the command's name
/// is known; a key repeated inside the object makes the argument it stands in
/// undecodable ("duplicate field `{key}`"), as the reader refuses it in a file.
CommandArguments arguments_from_json_body(std::string_view body);

}  // namespace tamber
