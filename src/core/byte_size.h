// Byte counts as the user reads them: "512 B", "1.5 MB" (powers of 1024).
#pragma once

#include <cstdint>
#include <string>

namespace tamber {

/// Below 1024 the count and " B"; else one decimal and KB, MB or GB (GB is the largest).
std::string format_byte_size(std::uint64_t bytes);

}  // namespace tamber
