// Percent-decoding of URL path segments (RFC 3986): command names and file
// paths travel in the addresses of the desktop's URI schemes as the bridge
// script's encodeURIComponent writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamber {

/// Decodes every "%XX" (hex digits of either case); other characters stay as
/// they are, "+" included. Nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace tamber
