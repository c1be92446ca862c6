// SHA-256 of a byte string, as lower-case hexadecimal text.
#pragma once

#include <string>
#include <string_view>

namespace tamber {

/// The 64 hexadecimal digits of the SHA-256 digest of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace tamber
