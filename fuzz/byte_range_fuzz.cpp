// libFuzzer target for the Range header of the asset route: any header and
// any file size must give a range inside the file (or none), never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/byte_range.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t file_size = 0;
  if (size >= sizeof file_size) {
    std::memcpy(&file_size, data, sizeof file_size);
    data += sizeof file_size;
    size -= sizeof file_size;
  }
  const std::string_view header(reinterpret_cast<const char*>(data), size);
  const tamber::ByteRangeChoice choice = tamber::choose_byte_range(header, file_size);
  using Kind = tamber::ByteRangeChoice::Kind;
  if (choice.kind == Kind::Whole && (choice.first != 0 || choice.length != file_size)) std::abort();
  if (choice.kind == Kind::Partial &&
      (choice.length == 0 || choice.first >= file_size || choice.length > file_size - choice.first)) {
    std::abort();
  }
  return 0;
}
