/*
 * Produces an entry's content a buffer at a time: stored bytes are copied straight from the
 * source, deflated ones go through zlib. A third reader wraps another one and compares the total
 * size and CRC-32 with the declared ones when that reader ends. Each read answers how many bytes
 * it put at the front of the buffer, and 0 for a non-empty buffer means the end. A caller must
 * therefore read on until that 0, or the comparison never happens.
 */
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "archive/detail/chunk_input.h"
#include "archive/detail/entry_decoders.h"

namespace tamber::zip_detail {
namespace {

class StoredDecoder final : public ZipEntryReader {
 public:
  explicit StoredDecoder(EntryData data) : data_(std::move(data)) {}

  ZipResult<std::size_t> read(std::span<char> out) override {
    // position_ never passes the entry's length, so the subtraction cannot wrap. With 10 bytes, 8
    // already read and room for 4, this gives 2; at the end it gives 0.
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), data_.length - position_));
    if (length == 0) return std::size_t{0};
    if (auto read = data_.source->read_at(data_.offset + position_, out.first(length)); !read) {
      return std::unexpected(read.error());
    }
    // Moved only after a successful read, so a failed one leaves the position where it was.
    position_ += length;
    return length;
  }

 private:
  EntryData data_;
  std::uint64_t position_ = 0;
};

class InflateDecoder final : public ZipEntryReader {
 public:
  explicit InflateDecoder(EntryData data) : input_(std::move(data)) {
    // Negative window bits select raw deflate, without zlib's own header and checksum, which is
    // how ZIP stores it. A constructor cannot answer an error, so the outcome is kept for read to
    // report.
    ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  }
  ~InflateDecoder() override {
    if (ready_) inflateEnd(&stream_);
  }
  // zlib's internal state belongs to this one z_stream, so a copy would end the same state twice.
  InflateDecoder(const InflateDecoder&) = delete;
  InflateDecoder& operator=(const InflateDecoder&) = delete;

  ZipResult<std::size_t> read(std::span<char> out) override {
    if (!ready_) return zip_fail(ZipErrorKind::Io, "zlib could not start");
    if (ended_ || out.empty()) return std::size_t{0};
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    // zlib counts in 32 bits, so a larger buffer is filled only in part.
    const std::size_t room = std::min<std::size_t>(out.size(), 1U << 30);
    stream_.avail_out = static_cast<uInt>(room);
    while (stream_.avail_out > 0) {
      // next_in goes on pointing into the chunk after this block and across calls to read, so the
      // next chunk is fetched only once this one is used up.
      if (stream_.avail_in == 0 && !input_done_) {
        auto chunk = input_.next();
        if (!chunk) return std::unexpected(chunk.error());
        if (chunk->empty()) {
          // inflate is still called after the input ends, as zlib may hold output that did not fit
          // the previous buffer.
          input_done_ = true;
        } else {
          stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk->data()));
          stream_.avail_in = static_cast<uInt>(chunk->size());
        }
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      // Z_BUF_ERROR only says that no progress was possible. With input still to come the loop
      // goes round for more; with none left it would spin forever without this check.
      if (status == Z_BUF_ERROR && input_done_) return zip_fail(ZipErrorKind::Io, "the deflate stream is cut short");
      if (status != Z_OK && status != Z_BUF_ERROR) {
        return zip_fail(ZipErrorKind::Io, fmt::format("damaged deflate data: {}", stream_.msg ? stream_.msg : "error"));
      }
    }
    return room - stream_.avail_out;
  }

 private:
  ChunkInput input_;
  z_stream stream_{};
  bool ready_ = false;
  bool input_done_ = false;
  bool ended_ = false;
};

// Passes the bytes through and, at the end, holds them against the directory's
// size and CRC-32, so a damaged or altered entry never reads as complete.
class CheckedReader final : public ZipEntryReader {
 public:
  CheckedReader(std::unique_ptr<ZipEntryReader> inner, const ZipEntryInfo& entry)
      : inner_(std::move(inner)), name_(entry.name), size_(entry.uncompressed_size), crc_(entry.crc32) {}

  ZipResult<std::size_t> read(std::span<char> out) override {
    auto got = inner_->read(out);
    if (!got) return got;
    if (*got > 0) {
      // These bytes reach the caller before they are verified, so the content counts as confirmed
      // only once a later read answers 0.
      total_ += *got;
      running_ = crc32_z(running_, reinterpret_cast<const Bytef*>(out.data()), *got);
      return got;
    }
    // An empty buffer also yields 0, which says nothing about the end, so the totals are not
    // judged yet.
    if (out.empty()) return got;
    if (total_ != size_) {
      return zip_fail(ZipErrorKind::Io, fmt::format("'{}' ended after {} bytes of the {} declared", name_, total_, size_));
    }
    if (running_ != crc_) return zip_fail(ZipErrorKind::Io, fmt::format("'{}' fails its CRC-32 check", name_));
    return got;
  }

 private:
  std::unique_ptr<ZipEntryReader> inner_;
  std::string name_;
  std::uint64_t size_;
  std::uint32_t crc_;
  std::uint64_t total_ = 0;
  uLong running_ = crc32_z(0, nullptr, 0);
};

}  // namespace

std::unique_ptr<ZipEntryReader> stored_decoder(EntryData data) { return std::make_unique<StoredDecoder>(std::move(data)); }

std::unique_ptr<ZipEntryReader> inflate_decoder(EntryData data) {
  return std::make_unique<InflateDecoder>(std::move(data));
}

std::unique_ptr<ZipEntryReader> checked_reader(std::unique_ptr<ZipEntryReader> inner, const ZipEntryInfo& entry) {
  return std::make_unique<CheckedReader>(std::move(inner), entry);
}

}  // namespace tamber::zip_detail
