// The one JSON form of an AppError, as the page receives a failed command:
// {"code","hint","message"} in that order, hint null when there is none. The
// log detail never leaves the backend.
#pragma once

#include <string>

#include "core/app_error.h"

namespace tamber {

std::string serialize_app_error(const AppError& error);

}  // namespace tamber
