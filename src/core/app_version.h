// This build's version text: what app_bootstrap reports and what packs'
// minimum application versions are compared against.
#pragma once

#include <string_view>

namespace tamber {

inline constexpr std::string_view kAppVersion = "1.0.1";

}  // namespace tamber
