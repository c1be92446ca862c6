// Writing ZIP archives front to back: entries whose data is already compressed
// (raw Deflate) are appended with a local header, and `finish` writes the
// central directory (ZIP64 records only when offsets or counts need them).
// Every entry is recorded as made on Unix with mode 0o100644 and one DOS time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/result.h"

namespace tamber {

/// One entry's data as it goes into the archive.
struct DeflatedEntry {
  std::string name;  // UTF-8, '/'-separated
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;  // uncompressed
  std::string data;        // raw Deflate
};

/// Raw Deflate of `bytes` at `level`, with its CRC-32 and size.
DeflatedEntry deflate_entry(std::string name, std::string_view bytes, int level);

/// The MS-DOS date (high 16 bits) and time (low 16 bits) of a UTC moment; a
/// year outside 1980..2107 gives 1980-01-01 00:00:00.
std::uint32_t dos_date_time(TimePoint moment);

class ZipWriter {
 public:
  /// Creates or empties the file. Fails with app_error_from_io.
  static Result<ZipWriter> create(const std::filesystem::path& file, TimePoint modified);
  /// Writes into the open, empty file `fd` (through a copy of the
  /// descriptor), which `file` names in messages.
  static Result<ZipWriter> create(int fd, const std::filesystem::path& file, TimePoint modified);
  ZipWriter(ZipWriter&& other) noexcept;
  ZipWriter& operator=(ZipWriter&&) = delete;
  ~ZipWriter();

  Result<void> add(const DeflatedEntry& entry);
  /// Appends the file at `source` compressed at `level` as it is read, through
  /// fixed buffers, then writes its CRC-32 and sizes back into its header. A
  /// file that grew past `size_limit` while it was read fails with
  /// `too_large`'s error; the archive stays readable up to the entry before.
  Result<void> add_streamed(const std::string& name, const std::filesystem::path& source, int level,
                            std::uint64_t size_limit, const std::function<AppError()>& too_large);
  /// Writes the directory and closes the file; the archive is complete.
  Result<void> finish();

 private:
  struct Written {
    std::string name;
    std::uint32_t crc32;
    std::uint64_t compressed_size;
    std::uint64_t size;
    std::uint64_t offset;
  };
  ZipWriter(std::FILE* file, std::filesystem::path path, std::uint32_t dos_time);
  Result<void> put(std::string_view bytes);
  Result<void> put_local_header(const std::string& name, std::uint32_t crc32, std::uint64_t compressed_size,
                                std::uint64_t size);
  Result<void> stream_deflate(std::FILE* source, const std::string& name, int level, std::uint64_t size_limit,
                              const std::function<AppError()>& too_large, std::uint32_t& crc32,
                              std::uint64_t& size);

  std::FILE* file_;
  std::filesystem::path path_;
  std::uint32_t dos_time_;
  std::uint64_t offset_ = 0;
  std::vector<Written> written_;
};

}  // namespace tamber
