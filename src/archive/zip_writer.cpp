/*
 * Writes ZIP archives whose entries are all deflated. An entry comes either already compressed,
 * from deflate_entry through add, or straight from a file through add_streamed, which fills in the
 * header's sizes afterwards. Both note the entry in written_ once its bytes are out, and finish
 * turns that list into the central directory and end records, then closes the file. offset_
 * follows the sequential output and supplies the positions these records hold. ZIP64 is used for
 * large offsets, directories and counts, but not for the size of a single entry.
 */
#include "archive/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>
#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "archive/detail/le_bytes.h"
#include "archive/zip_error.h"

namespace tamber {
namespace {

using namespace zip_detail;

// The high byte, 3, names Unix as the host, which tells readers to take the upper 16 bits of the
// external attributes as a file mode: here a regular file with permissions 0644.
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 63;
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint32_t kRegularFileAttributes = 0100644U << 16;

// Reads errno, so it must be called right after the failed call, before anything else can change
// it.
AppError write_error(const std::filesystem::path& path) {
  return app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("writing {}", path.string()));
}

AppError too_large_entry(const std::string& name) {
  return app_error_from_zip(ZipError{ZipErrorKind::UnsupportedArchive, fmt::format("'{}' is too large", name)});
}

}  // namespace

// Touches no writer state, so compressing can be done apart from the writing; the result goes to
// ZipWriter::add.
DeflatedEntry deflate_entry(std::string name, std::string_view bytes, int level) {
  DeflatedEntry entry;
  entry.name = std::move(name);
  entry.size = bytes.size();
  entry.crc32 = static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  z_stream stream{};
  // Negative window bits give a raw deflate stream. ZIP entries hold no zlib header or trailer,
  // and the CRC-32 is kept in the ZIP headers instead.
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream. It gives an upper bound for the output, so a single
  // deflate call with Z_FINISH has room to complete; the buffer is cut to the real length
  // afterwards.
  entry.data.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(entry.data.data());
  stream.avail_out = static_cast<uInt>(entry.data.size());
  deflate(&stream, Z_FINISH);
  entry.data.resize(stream.total_out);
  deflateEnd(&stream);
  return entry;
}

// Packs a moment into the DOS format, with no time zone conversion. 2024-03-05 14:30:21 gives the
// date (44 << 9) | (3 << 5) | 5 = 0x5865 and the time (14 << 11) | (30 << 5) | 10 = 0x73CA, so the
// result is 0x586573CA. Seconds are halved to fit 5 bits, and odd ones are rounded down.
std::uint32_t dos_date_time(TimePoint moment) {
  const auto days = std::chrono::floor<std::chrono::days>(moment);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss time(std::chrono::floor<std::chrono::seconds>(moment - days));
  const int year = static_cast<int>(date.year());
  // The year has 7 bits counted from 1980, so 2107 is the last. Other years become 1980-01-01
  // 00:00, as 0x21 is month 1, day 1; a plain 0 would be no valid date.
  if (year < 1980 || year > 2107) return (0x21U << 16);
  const auto dos_date = static_cast<std::uint32_t>(((year - 1980) << 9) | (static_cast<unsigned>(date.month()) << 5) |
                                                   static_cast<unsigned>(date.day()));
  const auto dos_time = static_cast<std::uint32_t>((time.hours().count() << 11) | (time.minutes().count() << 5) |
                                                   (time.seconds().count() / 2));
  return (dos_date << 16) | dos_time;
}

Result<ZipWriter> ZipWriter::create(const std::filesystem::path& file, TimePoint modified) {
  std::FILE* handle = std::fopen(file.c_str(), "wb");
  if (handle == nullptr) {
    return fail(app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("creating {}", file.string())));
  }
  return ZipWriter(handle, file, dos_date_time(modified));
}

// Writes through a duplicate, so closing the archive leaves the caller's descriptor open. fdopen
// does not truncate, and add_streamed seeks by offsets from the start of the file, so the
// descriptor should stand at the start of an empty, seekable file.
Result<ZipWriter> ZipWriter::create(int fd, const std::filesystem::path& file, TimePoint modified) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* handle = copy < 0 ? nullptr : ::fdopen(copy, "wb");
  if (handle == nullptr) {
    // Taken before close, which may overwrite errno.
    const std::error_code error(errno, std::generic_category());
    if (copy >= 0) ::close(copy);
    return fail(app_error_from_io(error, fmt::format("creating {}", file.string())));
  }
  return ZipWriter(handle, file, dos_date_time(modified));
}

ZipWriter::ZipWriter(std::FILE* file, std::filesystem::path path, std::uint32_t dos_time)
    : file_(file), path_(std::move(path)), dos_time_(dos_time) {}

// Clearing the other's file_ keeps its destructor from finishing and closing the archive that this
// one now owns.
ZipWriter::ZipWriter(ZipWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      dos_time_(other.dos_time_),
      offset_(other.offset_),
      written_(std::move(other.written_)) {}

// An archive left unfinished by a failure is closed with the directory of the
// entries written so far.
ZipWriter::~ZipWriter() {
  // The result is lost here, so a caller who needs to know that the archive is complete must call
  // finish itself.
  if (file_ != nullptr) (void)finish();
}

// The way out for all sequential bytes: offset_ grows only after a full write. stdio buffers, so
// some write errors show up only in a later call or in finish.
Result<void> ZipWriter::put(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return fail(write_error(path_));
  offset_ += bytes.size();
  return {};
}

// Callers check that the name fits 16 bits and the sizes 32, because the casts below would cut
// them silently and the header carries no ZIP64 field.
Result<void> ZipWriter::put_local_header(const std::string& name, std::uint32_t crc32, std::uint64_t compressed_size,
                                         std::uint64_t size) {
  std::string header;
  put32(header, kLocalHeaderSignature);
  put16(header, kVersionDeflate);
  put16(header, kUtf8NameFlag);
  put16(header, kMethodDeflate);
  put32(header, dos_time_);
  put32(header, crc32);
  put32(header, static_cast<std::uint32_t>(compressed_size));
  put32(header, static_cast<std::uint32_t>(size));
  put16(header, static_cast<std::uint16_t>(name.size()));
  put16(header, 0);
  header += name;
  return put(header);
}

Result<void> ZipWriter::add(const DeflatedEntry& entry) {
  if (file_ == nullptr) return fail(app_error_from_zip(ZipError{ZipErrorKind::Io, "the archive is already finished"}));
  // 0xFFFFFFFF itself is refused since readers take it as the ZIP64 marker; the largest size
  // stored is 0xFFFFFFFE.
  if (entry.size >= 0xFFFFFFFF || entry.data.size() >= 0xFFFFFFFF || entry.name.size() > 0xFFFF) {
    return fail(too_large_entry(entry.name));
  }
  const std::uint64_t offset = offset_;
  TRY_VOID(put_local_header(entry.name, entry.crc32, entry.data.size(), entry.size));
  TRY_VOID(put(entry.data));
  // Noted only after both writes succeeded, so the directory never lists an entry whose data was
  // cut short.
  written_.push_back(Written{entry.name, entry.crc32, entry.data.size(), entry.size, offset});
  return {};
}

Result<void> ZipWriter::stream_deflate(std::FILE* source, const std::string& name, int level, std::uint64_t size_limit,
                                       const std::function<AppError()>& too_large, std::uint32_t& crc32,
                                       std::uint64_t& size) {
  constexpr std::size_t kBufferSize = 256 * 1024;
  std::vector<Bytef> in(kBufferSize);
  std::vector<Bytef> out(kBufferSize);
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return fail(app_error_from_zip(ZipError{ZipErrorKind::Io, fmt::format("'{}' could not be compressed", name)}));
  }
  // Runs deflateEnd on every way out, including the early returns inside TRY_VOID.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> ended(&stream, deflateEnd);
  crc32 = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
  size = 0;
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const std::size_t got = std::fread(in.data(), 1, in.size(), source);
    if (std::ferror(source)) {
      return fail(app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("reading {}", name)));
    }
    size += got;
    // Checked before the block is compressed, so an oversized source stops soon after it passes
    // the limit. A size equal to size_limit is still accepted.
    if (size > size_limit || size >= 0xFFFFFFFF) return fail(too_large());
    crc32 = static_cast<std::uint32_t>(crc32_z(crc32, in.data(), got));
    // A short read at the end of the file is the last one. A source of exactly 512 KiB gives two
    // full reads and then an empty third that finishes the stream; an empty source finishes on its
    // first read.
    flush = got < in.size() && std::feof(source) ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    // A full output buffer means that deflate may hold more, so it is called again with the same
    // flush until it leaves room.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      TRY_VOID(put(std::string_view(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out)));
    } while (stream.avail_out == 0);
  }
  return {};
}

// Writes a header with zeros, streams the data, then goes back to fill in the real values, so the
// file need not fit in memory. If streaming fails midway, the bytes already put stay in the
// archive unlisted, and offset_ counts them, so later entries still get the right positions.
Result<void> ZipWriter::add_streamed(const std::string& name, const std::filesystem::path& source, int level,
                                     std::uint64_t size_limit, const std::function<AppError()>& too_large) {
  if (file_ == nullptr) return fail(app_error_from_zip(ZipError{ZipErrorKind::Io, "the archive is already finished"}));
  if (name.size() > 0xFFFF) return fail(too_large_entry(name));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(std::fopen(source.c_str(), "rb"), std::fclose);
  if (!input) {
    return fail(app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("opening {}", source.string())));
  }
  const std::uint64_t offset = offset_;
  TRY_VOID(put_local_header(name, 0, 0, 0));
  const std::uint64_t data_start = offset_;
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  TRY_VOID(stream_deflate(input.get(), name, level, size_limit, too_large, crc32, size));
  const std::uint64_t compressed_size = offset_ - data_start;
  // Tested apart from the source's size because deflate makes incompressible data slightly larger.
  if (compressed_size >= 0xFFFFFFFF) return fail(too_large_entry(name));

  // The header's CRC-32 and sizes, now that they are known.
  std::string sizes;
  put32(sizes, crc32);
  put32(sizes, static_cast<std::uint32_t>(compressed_size));
  put32(sizes, static_cast<std::uint32_t>(size));
  // The signature (4), version, flags and method (2 each) and the date and time (4) come first: 14
  // bytes. CRC-32, compressed size and size follow in that order, so one 12-byte write covers
  // them.
  constexpr long kCrcOffsetInHeader = 14;
  // Bypasses put because overwriting must not advance offset_. The seek back to the end is needed,
  // or the next entry would be written over this one's data.
  if (fseeko(file_, static_cast<off_t>(offset + kCrcOffsetInHeader), SEEK_SET) != 0 ||
      std::fwrite(sizes.data(), 1, sizes.size(), file_) != sizes.size() || fseeko(file_, 0, SEEK_END) != 0) {
    return fail(write_error(path_));
  }
  written_.push_back(Written{name, crc32, compressed_size, size, offset});
  return {};
}

// Writes the directory and the end records and closes the file. A repeated call does nothing and
// succeeds; after the first, add and add_streamed fail.
Result<void> ZipWriter::finish() {
  if (file_ == nullptr) return {};
  const std::uint64_t directory_offset = offset_;
  Result<void> outcome;
  for (const Written& entry : written_) {
    // Only the offset can need 64 bits, since both ways of adding refuse larger sizes. Its extra
    // field takes 2 + 2 + 8 = 12 bytes.
    const bool wide = entry.offset >= 0xFFFFFFFF;
    std::string record;
    put32(record, kCentralHeaderSignature);
    put16(record, kMadeByUnix);
    put16(record, wide ? kVersionZip64 : kVersionDeflate);
    put16(record, kUtf8NameFlag);
    put16(record, kMethodDeflate);
    put32(record, dos_time_);
    put32(record, entry.crc32);
    put32(record, static_cast<std::uint32_t>(entry.compressed_size));
    put32(record, static_cast<std::uint32_t>(entry.size));
    put16(record, static_cast<std::uint16_t>(entry.name.size()));
    put16(record, wide ? 12 : 0);  // extra
    put16(record, 0);              // comment
    put16(record, 0);              // disk
    put16(record, 0);              // internal attributes
    put32(record, kRegularFileAttributes);
    put32(record, wide ? 0xFFFFFFFF : static_cast<std::uint32_t>(entry.offset));
    record += entry.name;
    if (wide) {
      put16(record, 0x0001);
      put16(record, 8);
      put64(record, entry.offset);
    }
    outcome = put(record);
    // Skips the remaining records and the end records, but the file is still closed below.
    if (!outcome) break;
  }
  if (outcome) {
    const std::uint64_t directory_size = offset_ - directory_offset;
    const std::uint64_t count = written_.size();
    // The limits are inclusive because the largest value of a field is the ZIP64 marker: 65534
    // entries fit the classic record, 65535 do not.
    const bool zip64 = count >= 0xFFFF || directory_offset >= 0xFFFFFFFF || directory_size >= 0xFFFFFFFF;
    std::string end;
    if (zip64) {
      const std::uint64_t zip64_offset = offset_;
      put32(end, kZip64EndSignature);
      // The record's size without its signature and this field: 56 - 12 = 44.
      put64(end, 44);
      put16(end, kMadeByUnix);
      put16(end, kVersionZip64);
      put32(end, 0);
      put32(end, 0);
      // Written twice, as the count on this disk and the total; find_end_record refuses an archive
      // where they differ.
      put64(end, count);
      put64(end, count);
      put64(end, directory_size);
      put64(end, directory_offset);
      // The 20-byte locator must directly precede the end record, as readers look for it there. It
      // gives the ZIP64 record's position and a total of one disk.
      put32(end, kZip64LocatorSignature);
      put32(end, 0);
      put64(end, zip64_offset);
      put32(end, 1);
    }
    put32(end, kEndSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
    put16(end, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
    put32(end, zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_size));
    put32(end, zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_offset));
    put16(end, 0);
    outcome = put(end);
  }
  // Closes on failure too, so the handle does not leak. fclose flushes what is still buffered, so
  // its failure means lost data and is reported, unless an earlier error already stands.
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (outcome && closed != 0) return fail(write_error(path_));
  return outcome;
}

}  // namespace tamber
