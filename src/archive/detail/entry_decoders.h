// The decoders behind ZipEntryReader, one per family of methods. Each reads the
// entry's compressed bytes from the source in fixed chunks.
#pragma once

#include <memory>

#include "archive/zip_reader.h"

namespace tamber::zip_detail {

/// Where an entry's compressed bytes lie in the source.
struct EntryData {
  std::shared_ptr<ZipSource> source;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

std::unique_ptr<ZipEntryReader> stored_decoder(EntryData data);
std::unique_ptr<ZipEntryReader> inflate_decoder(EntryData data);
std::unique_ptr<ZipEntryReader> deflate64_decoder(EntryData data);
/// LZMA and XZ, through liblzma with a bound on the decoder's memory.
std::unique_ptr<ZipEntryReader> lzma_decoder(EntryData data, const ZipEntryInfo& entry);
/// bzip2, zstd and PPMd, through libarchive.
std::unique_ptr<ZipEntryReader> libarchive_decoder(EntryData data, const ZipEntryInfo& entry);

/// Confirms the size and CRC-32 of what `inner` produces when it ends.
std::unique_ptr<ZipEntryReader> checked_reader(std::unique_ptr<ZipEntryReader> inner, const ZipEntryInfo& entry);

}  // namespace tamber::zip_detail
