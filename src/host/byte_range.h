// The one form of the HTTP Range header that large files need: a single byte
// range ("bytes=0-1023", "bytes=1024-", "bytes=-500"). Several ranges at once
// are answered with the whole file, as the standard allows.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamber {

struct ByteRangeChoice {
  enum class Kind { Whole, Partial, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;   // the first byte served
  std::uint64_t length = 0;  // how many bytes are served
};

/// What to serve of a file of `size` bytes for the header's value (empty when
/// absent). A header that is not one well-formed byte range is ignored.
ByteRangeChoice choose_byte_range(std::string_view header, std::uint64_t size);

}  // namespace tamber
