// Calls a page addresses to the framework or to a facility rather than to the
// program: "plugin:<area>|<command>". The window permission list decides
// whether the page may ask; our hosts then answer the few they serve and say
// plainly that the others are unavailable. The opener refuses every URL, since
// the permission list grants it no URL pattern.
#pragma once

#include <string_view>

#include "app/command.h"
#include "app/window_permissions.h"

namespace tamber {

/// True for names of the form "plugin:<area>|<command>".
bool is_facility_call(std::string_view name);

CommandReply answer_facility_call(const CommandCall& call, std::string_view window_label, PageOrigin origin);

}  // namespace tamber
