/*
 * Builds an archive in memory: each entry's local header and data go to `body`, its central record
 * to `directory`, and the two are joined and closed with the end records. The checksum and
 * compressed size come from the real bytes, while the size, method and flags can be set by the
 * entry. Nothing is checked for consistency, so false values are written as given.
 */
#include "support/zip_builder.h"

#include <zlib.h>

#include "support/temp_dir.h"

namespace tamber::testing {
namespace {

void put16(std::string& out, std::uint64_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x04034b50 is written as the bytes 50 4b 03 04 on any host. Higher bits are
// dropped.
void put32(std::string& out, std::uint64_t v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::string& out, std::uint64_t v) {
  put32(out, v & 0xFFFFFFFF);
  put32(out, v >> 32);
}

std::string raw_deflate(const std::string& bytes) {
  z_stream stream{};
  // Negative window bits make zlib leave out its own header and checksum, as ZIP entries require.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room for
  // everything; the string is then cut to what was written.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

TestZipEntry zip_entry(std::string name, std::string content) {
  TestZipEntry entry;
  entry.name = std::move(name);
  entry.content = std::move(content);
  return entry;
}

std::string build_test_zip(const std::vector<TestZipEntry>& entries, TestZipOptions options) {
  std::string body;
  std::string directory;
  for (const TestZipEntry& entry : entries) {
    const std::string data = entry.deflate ? raw_deflate(entry.content) : entry.content;
    // Overriding the method changes only the headers: the data still follows `entry.deflate`.
    // Otherwise 8 means deflated and 0 stored.
    const std::uint16_t method = entry.method.value_or(entry.deflate ? 8 : 0);
    const std::uint64_t size = entry.declared_size.value_or(entry.content.size());
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size()));
    // Read before the local header is appended, as the central record must point at that header's
    // start. It is also the offset in the archive, since `body` comes first there.
    const std::uint64_t offset = body.size();
    put32(body, 0x04034b50);
    put16(body, 20);
    put16(body, entry.flags);
    put16(body, method);
    put32(body, 0x00210000);
    put32(body, crc);
    put32(body, data.size());
    put32(body, size);
    put16(body, entry.name.size());
    put16(body, 0);
    body += entry.name;
    body += data;

    put32(directory, 0x02014b50);
    put16(directory, entry.made_by);
    put16(directory, options.zip64 ? 45 : 20);
    put16(directory, entry.flags);
    put16(directory, method);
    put32(directory, 0x00210000);
    put32(directory, crc);
    put32(directory, data.size());
    put32(directory, size);
    put16(directory, entry.name.size());
    // The extra field takes 12 bytes: 2 for its id, 2 for its length and 8 for the offset.
    put16(directory, options.zip64 ? 12 : 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, entry.external_attributes);
    // All ones tells a reader to take the offset from the ZIP64 extra field.
    put32(directory, options.zip64 ? 0xFFFFFFFF : offset);
    directory += entry.name;
    if (options.zip64) {
      put16(directory, 0x0001);
      put16(directory, 8);
      put64(directory, offset);
    }
  }
  std::string archive = body + directory;
  if (options.zip64) {
    // Kept for the locator below, which has to point at the start of this record.
    const std::uint64_t zip64_end = archive.size();
    put32(archive, 0x06064b50);
    // Counts the bytes after this field: 2 + 2 + 4 + 4 + 4 × 8 = 44.
    put64(archive, 44);
    put16(archive, 45);
    put16(archive, 45);
    put32(archive, 0);
    put32(archive, 0);
    put64(archive, entries.size());
    put64(archive, entries.size());
    put64(archive, directory.size());
    put64(archive, body.size());
    put32(archive, 0x07064b50);
    put32(archive, 0);
    put64(archive, zip64_end);
    put32(archive, 1);
  }
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  // With ZIP64 the counts, size and offset are all ones, sending the reader to the ZIP64 record
  // for the real values.
  put16(archive, options.zip64 ? 0xFFFF : entries.size());
  put16(archive, options.zip64 ? 0xFFFF : entries.size());
  put32(archive, options.zip64 ? 0xFFFFFFFF : directory.size());
  put32(archive, options.zip64 ? 0xFFFFFFFF : body.size());
  put16(archive, 0);
  return archive;
}

void write_test_zip(const std::filesystem::path& file, const std::vector<TestZipEntry>& entries,
                    TestZipOptions options) {
  write_file(file, build_test_zip(entries, options));
}

}  // namespace tamber::testing
