// Where a ZIP archive's bytes come from: a file read at offsets (the import) or
// bytes in memory (tests and the fuzz target). Reads never move a shared
// position, so several entry readers may use one source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "archive/zip_error.h"

namespace tamber {

class ZipSource {
 public:
  virtual ~ZipSource() = default;
  virtual std::uint64_t size() const = 0;
  /// Fills `out` from `offset`; a range past the end is an invalid archive.
  virtual ZipResult<void> read_at(std::uint64_t offset, std::span<char> out) const = 0;
};

/// The file opened for reading; fails with an Io error when it cannot be.
ZipResult<std::shared_ptr<ZipSource>> open_file_source(const std::filesystem::path& file);
std::shared_ptr<ZipSource> memory_source(std::string bytes);

}  // namespace tamber
