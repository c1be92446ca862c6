// Reading ZIP archives: our own parser of the end records (ZIP64 included) and
// the central directory, with every offset and length checked against the
// file, and entry readers that decode each method through fixed buffers.
//
//   auto archive = TRY(ZipArchive::open(source));
//   for (const ZipEntryInfo& entry : archive.entries()) ...
//   auto reader = archive.open_entry(index);   // checks method, encryption, local header
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/zip_error.h"
#include "archive/zip_source.h"

namespace tamber {

/// The ZIP compression methods the reader decodes.
enum class ZipMethod : std::uint16_t {
  Stored = 0,
  Deflate = 8,
  Deflate64 = 9,
  Bzip2 = 12,
  Lzma = 14,
  Zstd = 93,
  Xz = 95,
  Ppmd = 98,
};

/// One record of the central directory, as the archive declares it.
struct ZipEntryInfo {
  std::string name;  // UTF-8 (flagged or valid as such), else read as code page 437
  std::uint16_t made_by = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint32_t external_attributes = 0;
  std::uint64_t local_header_offset = 0;

  /// The high byte of version-made-by: 0 MS-DOS, 3 Unix, ...
  std::uint8_t host_system() const { return static_cast<std::uint8_t>(made_by >> 8); }
  bool is_encrypted() const { return (flags & 0x0041) != 0; }
};

/// Decompressed bytes of one entry. `read` answers 0 at the end, after the
/// checksum and the declared size were confirmed; a mismatch is an Io error.
class ZipEntryReader {
 public:
  virtual ~ZipEntryReader() = default;
  virtual ZipResult<std::size_t> read(std::span<char> out) = 0;
};

/// Larger directories are not read (only counted): no pack may have that many.
inline constexpr std::uint64_t kMaxDirectoryEntriesRead = 65'535;

class ZipArchive {
 public:
  /// Reads the end records and the directory. Fails with InvalidArchive for
  /// anything out of bounds or malformed, UnsupportedArchive for split archives.
  static ZipResult<ZipArchive> open(std::shared_ptr<ZipSource> source);

  /// The number of entries the end record declares.
  std::uint64_t entry_count() const { return declared_count_; }
  /// The records, in directory order; empty when the count is above
  /// kMaxDirectoryEntriesRead.
  const std::vector<ZipEntryInfo>& entries() const { return entries_; }
  /// The index of the first entry with exactly this name.
  std::optional<std::size_t> find(std::string_view name) const;
  /// A reader of the entry's decompressed bytes; fails with UnsupportedArchive
  /// for an encrypted entry or an unknown method, InvalidArchive for a damaged
  /// local header or data that lies outside the file.
  ZipResult<std::unique_ptr<ZipEntryReader>> open_entry(std::size_t index) const;

 private:
  ZipArchive() = default;
  std::shared_ptr<ZipSource> source_;
  std::uint64_t declared_count_ = 0;
  std::uint64_t directory_offset_ = 0;
  std::vector<ZipEntryInfo> entries_;
  std::unordered_map<std::string, std::size_t> by_name_;
};

/// Names an entry as the reader does: UTF-8 when flagged or valid, else code page 437.
std::string decode_zip_entry_name(std::string_view bytes, std::uint16_t flags);

}  // namespace tamber
