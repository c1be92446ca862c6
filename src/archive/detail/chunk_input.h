// The compressed bytes of one entry, taken from the source a fixed chunk at a time.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "archive/detail/entry_decoders.h"

namespace tamber::zip_detail {

inline constexpr std::size_t kChunkSize = 256 * 1024;

class ChunkInput {
 public:
  explicit ChunkInput(EntryData data) : data_(std::move(data)) {}

  /// The next chunk; empty once every byte was handed out.
  ZipResult<std::span<const char>> next() {
    const std::uint64_t left = data_.length - position_;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunkSize));
    if (length == 0) return std::span<const char>();
    if (buffer_.empty()) buffer_.resize(kChunkSize);  // only once the entry is really read
    const std::span<char> chunk(buffer_.data(), length);
    if (auto read = data_.source->read_at(data_.offset + position_, chunk); !read) {
      return std::unexpected(read.error());
    }
    position_ += length;
    return std::span<const char>(chunk);
  }

 private:
  EntryData data_;
  std::uint64_t position_ = 0;
  std::vector<char> buffer_;
};

}  // namespace tamber::zip_detail
