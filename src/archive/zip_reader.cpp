/*
 * Finds the end record of a ZIP archive, reads the central directory into a list of entries with
 * an index by name, and opens decoders for single entries. ZipArchive::open does the first two
 * steps and keeps the directory offset, which open_entry later uses as the upper bound for an
 * entry's header and data. Numbers taken from the archive are compared by subtraction after an
 * order check, so that a huge value cannot wrap round and pass. Failures travel back as a ZipError
 * through each step, and reads go through the shared ZipSource.
 */
#include "archive/zip_reader.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "archive/detail/entry_decoders.h"
#include "archive/detail/le_bytes.h"
#include "core/utf.h"
#include "core/utf8_text.h"

namespace tamber {
namespace {

using namespace zip_detail;

// The fixed parts of each record, in bytes; the names, extra fields and comments that follow them
// have variable length. A comment's length is a 16-bit field, hence its limit.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

// The upper half of code page 437, the ZIP format's default for names.
constexpr std::u16string_view kCodePage437High =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// decode_zip_entry_name indexes this table with byte - 0x80, which runs from 0 to 127, so a lost
// or doubled character must stop the build.
static_assert(kCodePage437High.size() == 128);

// Gives the whole range or an error, never a shorter string, so callers may read fixed offsets in
// the result without checking its size again.
ZipResult<std::string> read_bytes(const ZipSource& source, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  if (auto read = source.read_at(offset, bytes); !read) return std::unexpected(read.error());
  return bytes;
}

std::unexpected<ZipError> invalid(std::string text) { return zip_fail(ZipErrorKind::InvalidArchive, std::move(text)); }

struct EndRecord {
  std::uint64_t position = 0;  // where the end record (or the ZIP64 end record) starts
  std::uint64_t count = 0;
  std::uint64_t directory_size = 0;
  std::uint64_t directory_offset = 0;
};

// The last end-record signature whose comment fits in the file.
ZipResult<EndRecord> find_end_record(const ZipSource& source) {
  // The end record sits at the very end, followed only by its comment, so reading the last 22 +
  // 65535 = 65557 bytes, or the whole of a smaller file, covers every place where it can start.
  const std::uint64_t size = source.size();
  if (size < kEndRecordSize) return invalid("too short for a ZIP end record");
  const std::uint64_t tail_length = std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentSize);
  const std::uint64_t tail_start = size - tail_length;
  auto tail_read = read_bytes(source, tail_start, static_cast<std::size_t>(tail_length));
  if (!tail_read) return std::unexpected(tail_read.error());
  const std::string& tail = *tail_read;
  // Runs backwards from the last offset where a full record fits. The decrement happens in the
  // condition, so offset 0 is still tried and the unsigned index never goes below it while in use:
  // for a 22-byte file, at starts as 1 and the body runs once with 0.
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (le32(tail, at) != kEndSignature) continue;
    const std::size_t comment = le16(tail, at + 20);
    // The signature bytes can also turn up inside a comment or in entry data; a candidate whose
    // declared comment would run past the file is passed over and the search goes on.
    if (at + kEndRecordSize + comment > tail.size()) continue;
    EndRecord end;
    end.position = tail_start + at;
    const std::uint16_t disk = le16(tail, at + 4);
    const std::uint16_t directory_disk = le16(tail, at + 6);
    const std::uint16_t disk_count = le16(tail, at + 8);
    end.count = le16(tail, at + 10);
    end.directory_size = le32(tail, at + 12);
    end.directory_offset = le32(tail, at + 16);
    // A field with all bits set means that the real value is in the ZIP64 end record, so without a
    // locator such an archive cannot be read.
    const bool wants_zip64 = end.count == 0xFFFF || end.directory_size == 0xFFFFFFFF ||
                             end.directory_offset == 0xFFFFFFFF || disk_count == 0xFFFF;
    // The locator, when there is one, stands directly before the end record. The test on at keeps
    // the read inside the tail buffer.
    const bool has_locator =
        end.position >= kZip64LocatorSize && at >= kZip64LocatorSize && le32(tail, at - kZip64LocatorSize) == kZip64LocatorSignature;
    if (!has_locator) {
      if (wants_zip64) return invalid("ZIP64 fields without a ZIP64 end record");
      if (disk != 0 || directory_disk != 0 || disk_count != end.count) {
        return zip_fail(ZipErrorKind::UnsupportedArchive, "split archives are not supported");
      }
      return end;
    }
    const std::uint64_t zip64_offset = le64(tail, at - kZip64LocatorSize + 8);
    // The 56 bytes of the ZIP64 record must end at or before the locator. With the end record at
    // 1000 the locator is at 980, so the highest offset accepted is 924. The first comparison
    // keeps the subtraction in the second from wrapping.
    if (zip64_offset > end.position - kZip64LocatorSize || end.position - kZip64LocatorSize - zip64_offset < kZip64EndSize) {
      return invalid("ZIP64 end record out of bounds");
    }
    auto record = read_bytes(source, zip64_offset, kZip64EndSize);
    if (!record) return std::unexpected(record.error());
    if (le32(*record, 0) != kZip64EndSignature) return invalid("bad ZIP64 end record signature");
    // Both disk numbers must be 0, and the number of entries on this disk must equal the total.
    if (le32(*record, 16) != 0 || le32(*record, 20) != 0 || le64(*record, 24) != le64(*record, 32)) {
      return zip_fail(ZipErrorKind::UnsupportedArchive, "split archives are not supported");
    }
    // The directory has to end before the ZIP64 record, not merely before the classic one, so open
    // gets this earlier position as its bound.
    end.position = zip64_offset;
    end.count = le64(*record, 32);
    end.directory_size = le64(*record, 40);
    end.directory_offset = le64(*record, 48);
    return end;
  }
  return invalid("no ZIP end record");
}

// The ZIP64 extended-information field holds, in order, only those sizes and
// the offset whose 32-bit fields are saturated.
ZipResult<void> apply_zip64_extra(std::string_view extra, ZipEntryInfo& entry, bool usize_wide, bool csize_wide,
                                  bool offset_wide) {
  // Walks the extra fields, each with a 2-byte id, a 2-byte length and its data, until the ZIP64
  // one (0x0001) is found. Fields with other ids are skipped, and fewer than 4 bytes left over at
  // the end are ignored.
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::uint16_t id = le16(extra, at);
    const std::uint16_t length = le16(extra, at + 2);
    if (at + 4 + length > extra.size()) return invalid(fmt::format("extra field of '{}' out of bounds", entry.name));
    if (id == 0x0001) {
      const std::string_view field = extra.substr(at + 4, length);
      std::size_t pos = 0;
      // Each successful call consumes 8 bytes, so the order of the calls below is the order of the
      // format: uncompressed size, compressed size, offset. When only the offset is saturated, it
      // is read from the first 8 bytes of the field.
      const auto take = [&](std::uint64_t& value) -> bool {
        if (pos + 8 > field.size()) return false;
        value = le64(field, pos);
        pos += 8;
        return true;
      };
      if ((usize_wide && !take(entry.uncompressed_size)) || (csize_wide && !take(entry.compressed_size)) ||
          (offset_wide && !take(entry.local_header_offset))) {
        return invalid(fmt::format("ZIP64 field of '{}' too short", entry.name));
      }
      return {};
    }
    at += 4 + length;
  }
  if (usize_wide || csize_wide || offset_wide) return invalid(fmt::format("'{}' lacks its ZIP64 field", entry.name));
  return {};
}

// Parses the record at `at` and moves `at` to the next one only on success. `at` must not exceed
// the directory's size, or the subtraction would wrap; the length check below keeps that true for
// the next call.
ZipResult<ZipEntryInfo> parse_central_header(std::string_view directory, std::size_t& at) {
  if (directory.size() - at < kCentralHeaderSize || le32(directory, at) != kCentralHeaderSignature) {
    return invalid(fmt::format("bad central directory record at {}", at));
  }
  const std::string_view h = directory.substr(at, kCentralHeaderSize);
  const std::size_t name_length = le16(h, 28);
  const std::size_t extra_length = le16(h, 30);
  const std::size_t comment_length = le16(h, 32);
  if (directory.size() - at - kCentralHeaderSize < name_length + extra_length + comment_length) {
    return invalid(fmt::format("central directory record at {} runs past the directory", at));
  }
  ZipEntryInfo entry;
  entry.made_by = le16(h, 4);
  entry.flags = le16(h, 8);
  entry.method = le16(h, 10);
  entry.crc32 = le32(h, 16);
  entry.compressed_size = le32(h, 20);
  entry.uncompressed_size = le32(h, 24);
  entry.external_attributes = le32(h, 38);
  entry.local_header_offset = le32(h, 42);
  const std::uint16_t disk = le16(h, 34);
  entry.name = decode_zip_entry_name(directory.substr(at + kCentralHeaderSize, name_length), entry.flags);
  const std::string_view extra = directory.substr(at + kCentralHeaderSize + name_length, extra_length);
  // The three flags are computed from the 32-bit values before the call and passed by value, so
  // overwriting the sizes inside it does not change which fields are expected.
  if (auto wide = apply_zip64_extra(extra, entry, entry.uncompressed_size == 0xFFFFFFFF,
                                    entry.compressed_size == 0xFFFFFFFF, entry.local_header_offset == 0xFFFFFFFF);
      !wide) {
    return std::unexpected(wide.error());
  }
  // 0xFFFF is let through because it is the ZIP64 marker of a saturated disk field, not a disk
  // number.
  if (disk != 0 && disk != 0xFFFF) return zip_fail(ZipErrorKind::UnsupportedArchive, "split archives are not supported");
  // A record with a 5-byte name, a 12-byte extra field and no comment moves `at` by 46 + 5 + 12 =
  // 63.
  at += kCentralHeaderSize + name_length + extra_length + comment_length;
  return entry;
}

}  // namespace

// Names that are valid UTF-8 are taken as such even without flag 0x0800, because many writers
// leave it unset. Otherwise each byte is one character: a lone 0x81 is not valid UTF-8 and becomes
// the table's entry 1, "ü".
std::string decode_zip_entry_name(std::string_view bytes, std::uint16_t flags) {
  if ((flags & 0x0800) != 0 || is_valid_utf8(bytes)) return decode_utf8_lossy(bytes);
  std::u16string wide;
  wide.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    wide.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : kCodePage437High[byte - 0x80]);
  }
  return utf16_to_utf8(wide);
}

// `source` must not be null. The archive keeps a share of it for open_entry.
ZipResult<ZipArchive> ZipArchive::open(std::shared_ptr<ZipSource> source) {
  auto end = find_end_record(*source);
  if (!end) return std::unexpected(end.error());
  // The directory must lie wholly before the end record; the first test makes the subtraction in
  // the second valid.
  if (end->directory_offset > end->position || end->directory_size > end->position - end->directory_offset) {
    return invalid("central directory out of bounds");
  }
  // A record takes at least 46 bytes, so a 1000-byte directory holds 21 at most. This ties the
  // count to the real size before it is used to reserve memory.
  if (end->count > end->directory_size / kCentralHeaderSize) {
    return invalid(fmt::format("{} entries cannot fit a directory of {} bytes", end->count, end->directory_size));
  }
  ZipArchive archive;
  archive.source_ = source;
  archive.declared_count_ = end->count;
  archive.directory_offset_ = end->directory_offset;
  // Succeeds with no entries but with the declared count, so a caller must look at entry_count()
  // to tell this from an empty archive.
  if (end->count > kMaxDirectoryEntriesRead) return archive;

  auto directory = read_bytes(*source, end->directory_offset, static_cast<std::size_t>(end->directory_size));
  if (!directory) return std::unexpected(directory.error());
  archive.entries_.reserve(static_cast<std::size_t>(end->count));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < end->count; ++i) {
    auto entry = parse_central_header(*directory, at);
    if (!entry) return std::unexpected(entry.error());
    // Must come before the push_back: the current size is the index the entry is about to get, and
    // the name is still there to copy. try_emplace leaves an existing key alone, so the first of
    // several equal names wins.
    archive.by_name_.try_emplace(entry->name, archive.entries_.size());
    archive.entries_.push_back(std::move(*entry));
  }
  return archive;
}

std::optional<std::size_t> ZipArchive::find(std::string_view name) const {
  const auto found = by_name_.find(std::string(name));
  if (found == by_name_.end()) return std::nullopt;
  return found->second;
}

// Rejects encryption and unknown methods before any read, then locates the data through the local
// header and picks a decoder.
ZipResult<std::unique_ptr<ZipEntryReader>> ZipArchive::open_entry(std::size_t index) const {
  if (index >= entries_.size()) return zip_fail(ZipErrorKind::FileNotFound, fmt::format("no entry {}", index));
  const ZipEntryInfo& entry = entries_[index];
  if (entry.is_encrypted()) return zip_fail(ZipErrorKind::UnsupportedArchive, fmt::format("'{}' is encrypted", entry.name));
  const auto method = static_cast<ZipMethod>(entry.method);
  switch (method) {
    case ZipMethod::Stored:
    case ZipMethod::Deflate:
    case ZipMethod::Deflate64:
    case ZipMethod::Bzip2:
    case ZipMethod::Lzma:
    case ZipMethod::Zstd:
    case ZipMethod::Xz:
    case ZipMethod::Ppmd:
      break;
    default:
      return zip_fail(ZipErrorKind::UnsupportedArchive,
                      fmt::format("'{}' uses compression method {}", entry.name, entry.method));
  }
  // Leaves room for the 30 fixed bytes of a local header before the directory.
  if (entry.local_header_offset > directory_offset_ || directory_offset_ - entry.local_header_offset < kLocalHeaderSize) {
    return invalid(fmt::format("local header of '{}' out of bounds", entry.name));
  }
  auto header = read_bytes(*source_, entry.local_header_offset, kLocalHeaderSize);
  if (!header) return std::unexpected(header.error());
  if (le32(*header, 0) != kLocalHeaderSignature) return invalid(fmt::format("bad local header of '{}'", entry.name));
  // The name and extra lengths come from the local header, since they may differ from those in the
  // directory. A header at 100 with a 5-byte name and no extra field puts the data at 135.
  const std::uint64_t data_offset = entry.local_header_offset + kLocalHeaderSize + le16(*header, 26) + le16(*header, 28);
  // Entry data lies before the directory; a length that reaches past it is a lie.
  if (data_offset > directory_offset_ || entry.compressed_size > directory_offset_ - data_offset) {
    return invalid(fmt::format("data of '{}' out of bounds", entry.name));
  }
  // The compressed size is the directory's, as a local header may hold zeros when its writer did
  // not know the sizes yet.
  zip_detail::EntryData data{source_, data_offset, entry.compressed_size};
  std::unique_ptr<ZipEntryReader> decoder;
  switch (method) {
    case ZipMethod::Stored:
      decoder = zip_detail::stored_decoder(data);
      break;
    case ZipMethod::Deflate:
      decoder = zip_detail::inflate_decoder(data);
      break;
    case ZipMethod::Deflate64:
      decoder = zip_detail::deflate64_decoder(data);
      break;
    case ZipMethod::Lzma:
    case ZipMethod::Xz:
      decoder = zip_detail::lzma_decoder(data, entry);
      break;
    // The first switch has already turned away unknown methods, so only Bzip2, Zstd and Ppmd
    // arrive here. A method added there without a case here would also go to libarchive.
    default:
      decoder = zip_detail::libarchive_decoder(data, entry);
      break;
  }
  return zip_detail::checked_reader(std::move(decoder), entry);
}

}  // namespace tamber
