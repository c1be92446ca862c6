// LZMA and XZ entries, decoded with liblzma under a memory limit. Both formats
// name the dictionary the decoder must allocate in their own headers, so an
// archive of a few hundred bytes could otherwise ask for gigabytes.
//
// A ZIP LZMA entry starts with the SDK version (2 bytes), the size of the
// properties (2 bytes, always 5) and the properties: the lc/lp/pb byte and the
// dictionary size. They are restated as the classic .lzma header for liblzma's
// "alone" decoder. No match can reach further back than the bytes produced so
// far, so a dictionary larger than the entry itself is cut to the entry's size.
#include <lzma.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "archive/detail/chunk_input.h"
#include "archive/detail/entry_decoders.h"

namespace tamber::zip_detail {
namespace {

constexpr std::uint64_t kDecoderMemoryLimit = 256ULL * 1024 * 1024;
constexpr std::uint64_t kZipLzmaPreamble = 9;  // version, properties size, properties
constexpr std::uint16_t kEndMarkerFlag = 0x0002;

using AloneHeader = std::array<std::uint8_t, 13>;

/// The .lzma header for a ZIP LZMA entry, from the first bytes of its data.
ZipResult<AloneHeader> alone_header(std::span<const char> preamble, const ZipEntryInfo& entry) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(preamble[at]); };
  if (byte(2) != 5 || byte(3) != 0) {
    return zip_fail(ZipErrorKind::InvalidArchive, fmt::format("'{}' has damaged LZMA properties", entry.name));
  }
  const std::uint32_t declared = static_cast<std::uint32_t>(byte(5)) | static_cast<std::uint32_t>(byte(6)) << 8 |
                                 static_cast<std::uint32_t>(byte(7)) << 16 | static_cast<std::uint32_t>(byte(8)) << 24;
  const auto needed = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(entry.uncompressed_size, 4096, 0xFFFFFFFF));
  const std::uint32_t dictionary = std::min(declared, needed);

  AloneHeader header{};
  header[0] = byte(4);
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(dictionary >> (8 * i));
  // With an end marker the size is left unknown, as the .lzma format spells it.
  const std::uint64_t size = (entry.flags & kEndMarkerFlag) != 0 ? ~std::uint64_t{0} : entry.uncompressed_size;
  for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return header;
}

class LzmaDecoder final : public ZipEntryReader {
 public:
  LzmaDecoder(EntryData data, const ZipEntryInfo& entry)
      : data_(std::move(data)), input_(data_), entry_(entry) {}
  ~LzmaDecoder() override { lzma_end(&stream_); }
  LzmaDecoder(const LzmaDecoder&) = delete;
  LzmaDecoder& operator=(const LzmaDecoder&) = delete;

  ZipResult<std::size_t> read(std::span<char> out) override {
    if (!started_) {
      if (auto started = start(); !started) return std::unexpected(started.error());
      started_ = true;
    }
    if (ended_ || out.empty()) return std::size_t{0};
    stream_.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    stream_.avail_out = out.size();
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0 && !input_done_) {
        if (auto fed = feed(); !fed) return std::unexpected(fed.error());
      }
      const lzma_ret status = lzma_code(&stream_, input_done_ ? LZMA_FINISH : LZMA_RUN);
      if (status == LZMA_STREAM_END) {
        ended_ = true;
        break;
      }
      if (status == LZMA_OK) continue;
      if (status == LZMA_BUF_ERROR && input_done_) {
        return zip_fail(ZipErrorKind::Io, fmt::format("'{}' ends before its compressed data does", entry_.name));
      }
      if (status == LZMA_MEMLIMIT_ERROR || status == LZMA_MEM_ERROR) {
        return zip_fail(ZipErrorKind::UnsupportedArchive,
                        fmt::format("'{}' needs more than {} MiB of memory to decompress", entry_.name,
                                    kDecoderMemoryLimit >> 20));
      }
      return zip_fail(ZipErrorKind::Io, fmt::format("'{}' has damaged compressed data (liblzma {})", entry_.name,
                                                    static_cast<int>(status)));
    }
    return out.size() - stream_.avail_out;
  }

 private:
  ZipResult<void> start() {
    if (entry_.method == static_cast<std::uint16_t>(ZipMethod::Xz)) {
      if (lzma_stream_decoder(&stream_, kDecoderMemoryLimit, 0) != LZMA_OK) {
        return zip_fail(ZipErrorKind::Io, "liblzma could not start");
      }
      return {};
    }
    if (data_.length < kZipLzmaPreamble) {
      return zip_fail(ZipErrorKind::InvalidArchive, fmt::format("'{}' is too short for LZMA data", entry_.name));
    }
    std::array<char, kZipLzmaPreamble> preamble{};
    if (auto read = data_.source->read_at(data_.offset, preamble); !read) return std::unexpected(read.error());
    auto header = alone_header(preamble, entry_);
    if (!header) return std::unexpected(header.error());
    header_ = *header;
    header_pending_ = true;
    input_ = ChunkInput(EntryData{data_.source, data_.offset + kZipLzmaPreamble, data_.length - kZipLzmaPreamble});
    if (lzma_alone_decoder(&stream_, kDecoderMemoryLimit) != LZMA_OK) {
      return zip_fail(ZipErrorKind::Io, "liblzma could not start");
    }
    return {};
  }

  ZipResult<void> feed() {
    if (header_pending_) {
      header_pending_ = false;
      stream_.next_in = header_.data();
      stream_.avail_in = header_.size();
      return {};
    }
    auto chunk = input_.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) {
      input_done_ = true;
      return {};
    }
    stream_.next_in = reinterpret_cast<const std::uint8_t*>(chunk->data());
    stream_.avail_in = chunk->size();
    return {};
  }

  EntryData data_;
  ChunkInput input_;
  ZipEntryInfo entry_;
  lzma_stream stream_ = LZMA_STREAM_INIT;
  AloneHeader header_{};
  bool header_pending_ = false;
  bool started_ = false;
  bool input_done_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<ZipEntryReader> lzma_decoder(EntryData data, const ZipEntryInfo& entry) {
  return std::make_unique<LzmaDecoder>(std::move(data), entry);
}

}  // namespace tamber::zip_detail
