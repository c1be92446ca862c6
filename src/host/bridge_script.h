// The bridge script (src/host/bridge.js), carried in the program: it defines
// window.__TAMBER_BRIDGE__ for the page in every host.
#pragma once

#include <string_view>

namespace tamber {

/// The path under which a host that serves files over HTTP offers the script.
inline constexpr std::string_view kBridgeScriptPath = "/__tamber/bridge.js";

std::string_view bridge_script();

}  // namespace tamber
