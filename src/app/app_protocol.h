// Serving the page's own files: every request of the application protocol is
// answered from the embedded asset table, with the content security policy on
// every HTML page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/embedded_assets.h"

namespace tamber {

struct AppResponse {
  std::string content_type;
  std::string body;
  std::optional<std::string> content_security_policy;  // present on HTML pages
};

/// Serves a request path (already percent-decoded). Falls back to path.html,
/// path/index.html and finally index.html; nothing when even that is missing.
std::optional<AppResponse> serve_app_asset(const AssetTable& table, std::string_view path, std::string_view policy);

/// The policy with the page's script hashes appended to "script-src".
std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hashes);

/// The content type by the file's ending.
std::string_view content_type_for(std::string_view key);

}  // namespace tamber
