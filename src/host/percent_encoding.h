// Percent-encoding of URL path segments (RFC 3986), as the bridge script's
// encodeURIComponent writes them: how command names and file paths travel in
// the addresses of our URI schemes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamber {

/// Decodes every "%XX" (hex digits of either case); other characters stay as
/// they are, "+" included. Nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percent_decode(std::string_view text);

/// Encodes every byte but the unreserved ones (A-Z a-z 0-9 - _ . ~ ! * ' ( )),
/// exactly as encodeURIComponent does for UTF-8 text.
std::string percent_encode_component(std::string_view text);

}  // namespace tamber
