// Byte counts as people read them: the one display form of every size the
// system shows (packs, snapshots, storage figures, file-size limits).
#pragma once

#include <cstdint>
#include <string>

namespace tamber {

/// "0 B" ... "1023 B", then one decimal in KB, MB or GB (powers of 1024; GB is
/// the largest unit). The unit is chosen before rounding, so 1,048,575 bytes
/// give "1024.0 KB"; exact ties round to the even digit.
std::string format_byte_size(std::uint64_t bytes);

}  // namespace tamber
