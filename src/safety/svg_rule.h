// The static SVG rule: a pack's SVG files may only draw. Anything that could run
// script, embed a document, animate, or fetch from the network is refused. The
// rule is a plain search of the lower-cased text, not an XML parse, so it judges
// every byte of the file the same way whatever markup surrounds it.
#pragma once

#include <string_view>

#include "core/result.h"

namespace tamber {

/// Refuses content that holds an active-content marker or an inline event
/// handler ("safetyViolation"; the log detail names what matched). `path` only
/// names the file in the message.
Result<void> check_svg_is_static(std::string_view path, std::string_view content);

}  // namespace tamber
