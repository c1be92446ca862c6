// bzip2, zstd and PPMd entries are decoded by libarchive. Our own
// directory parser has already judged the archive, so libarchive is handed a
// stream of just this one entry: a fresh local header built from the
// directory's facts (sizes known, no data descriptor) followed by the entry's
// compressed bytes, fed a chunk at a time.
#include <archive.h>
#include <archive_entry.h>

#include <fmt/format.h>

#include "archive/detail/chunk_input.h"
#include "archive/detail/entry_decoders.h"
#include "archive/detail/le_bytes.h"

namespace tamber::zip_detail {
namespace {

// Comes to 31 bytes, 30 fixed and a one-letter name, or 51 with the ZIP64 extra field.
std::string synthetic_local_header(const ZipEntryInfo& entry) {
  std::string header;
  put32(header, kLocalHeaderSignature);
  put16(header, 63);                                           // version needed
  // Zero whatever flags the entry itself has: with bit 3 clear, the sizes and CRC-32 below are the
  // ones that count.
  put16(header, 0);                     // flags
  put16(header, entry.method);
  put16(header, 0);  // time
  // Day 1 is in the low five bits and month 1 in the next four (1 << 5 = 0x20); the year, counted
  // from 1980, is 0.
  put16(header, 0x21);  // date 1980-01-01
  put32(header, entry.crc32);
  // 0xFFFFFFFF itself marks a size held in the extra field, so a size of exactly that value must
  // go there too. One large size moves both.
  const bool wide = entry.compressed_size >= 0xFFFFFFFF || entry.uncompressed_size >= 0xFFFFFFFF;
  put32(header, wide ? 0xFFFFFFFF : static_cast<std::uint32_t>(entry.compressed_size));
  put32(header, wide ? 0xFFFFFFFF : static_cast<std::uint32_t>(entry.uncompressed_size));
  put16(header, 1);                     // name length
  put16(header, wide ? 20 : 0);         // extra length
  header.push_back('e');
  if (wide) {
    // The ZIP64 field: its id, then 16 bytes of data for two 8-byte sizes. The uncompressed size
    // comes first here, the reverse of the 32-bit fields above.
    put16(header, 0x0001);
    put16(header, 16);
    put64(header, entry.uncompressed_size);
    put64(header, entry.compressed_size);
  }
  return header;
}

// Libarchive pulls its input: read asks it for content, and it calls feed whenever it needs more
// of the made-up stream. The archive is opened by the first read, so an error in opening is
// answered there.
class LibarchiveDecoder final : public ZipEntryReader {
 public:
  LibarchiveDecoder(EntryData data, const ZipEntryInfo& entry)
      : header_(synthetic_local_header(entry)), input_(std::move(data)), name_(entry.name) {}
  ~LibarchiveDecoder() override {
    if (archive_ != nullptr) archive_read_free(archive_);
  }
  // start gives libarchive the address of this object for its callbacks, so the object must stay
  // where it is.
  LibarchiveDecoder(const LibarchiveDecoder&) = delete;
  LibarchiveDecoder& operator=(const LibarchiveDecoder&) = delete;

  ZipResult<std::size_t> read(std::span<char> out) override {
    if (archive_ == nullptr) {
      if (auto started = start(); !started) return std::unexpected(started.error());
    }
    if (out.empty()) return std::size_t{0};
    const la_ssize_t got = archive_read_data(archive_, out.data(), out.size());
    if (got < 0) return failure(ZipErrorKind::Io);
    return static_cast<std::size_t>(got);
  }

 private:
  ZipResult<void> start() {
    archive_ = archive_read_new();
    if (archive_ == nullptr) return zip_fail(ZipErrorKind::Io, "libarchive could not start");
    // The streamable reader works from local headers in order; the stream has no central directory
    // for the seeking one to find.
    archive_read_support_format_zip_streamable(archive_);
    if (archive_read_open(archive_, this, nullptr, &LibarchiveDecoder::feed, nullptr) != ARCHIVE_OK) {
      return failure(ZipErrorKind::Io);
    }
    archive_entry* entry = nullptr;
    // Libarchive's failure codes are negative and lie below ARCHIVE_WARN, so a mere warning does
    // not stop the entry.
    if (archive_read_next_header(archive_, &entry) < ARCHIVE_WARN) return failure(ZipErrorKind::InvalidArchive);
    return {};
  }

  // Needs archive_ to be set, as the text comes from it. That text can be null, hence the
  // fallback.
  std::unexpected<ZipError> failure(ZipErrorKind kind) const {
    const char* text = archive_error_string(archive_);
    return zip_fail(kind, fmt::format("'{}': {}", name_, text ? text : "libarchive failed"));
  }

  // The first call hands over the header and each later one a chunk. An empty chunk returns 0,
  // which libarchive takes as the end of the input.
  static la_ssize_t feed(archive* a, void* self_pointer, const void** buffer) {
    auto* self = static_cast<LibarchiveDecoder*>(self_pointer);
    if (!self->header_sent_) {
      self->header_sent_ = true;
      *buffer = self->header_.data();
      return static_cast<la_ssize_t>(self->header_.size());
    }
    auto chunk = self->input_.next();
    if (!chunk) {
      // Stored in the archive so that failure can pass the source's own message on. The "%s" keeps
      // a percent sign in that message from being read as a format.
      archive_set_error(a, EIO, "%s", chunk.error().text.c_str());
      return -1;
    }
    *buffer = chunk->data();
    return static_cast<la_ssize_t>(chunk->size());
  }

  // A member because libarchive reads these bytes in place after feed has returned.
  std::string header_;
  ChunkInput input_;
  std::string name_;
  archive* archive_ = nullptr;
  bool header_sent_ = false;
};

}  // namespace

std::unique_ptr<ZipEntryReader> libarchive_decoder(EntryData data, const ZipEntryInfo& entry) {
  return std::make_unique<LibarchiveDecoder>(std::move(data), entry);
}

}  // namespace tamber::zip_detail
