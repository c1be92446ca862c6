// libFuzzer target for the ZIP reader: the end records, the central directory,
// local headers and every entry decoder take any bytes and answer a value or a
// ZipError, never a crash. Each entry is read through a small buffer, and no
// read may answer more bytes than it was given room for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = tamber::ZipArchive::open(tamber::memory_source(std::string(reinterpret_cast<const char*>(data), size)));
  if (!archive) return 0;
  if (archive->entries().size() > archive->entry_count()) std::abort();
  for (std::size_t index = 0; index < archive->entries().size() && index < 64; ++index) {
    auto reader = archive->open_entry(index);
    if (!reader) continue;
    char buffer[4096];
    std::size_t total = 0;
    // A bound like the import's, so a tiny input cannot keep one run busy.
    while (total < (std::size_t{4} << 20)) {
      auto got = (*reader)->read(buffer);
      if (!got || *got == 0) break;
      if (*got > sizeof buffer) std::abort();
      total += *got;
    }
  }
  return 0;
}
