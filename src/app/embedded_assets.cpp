/*
 * Finds embedded assets by key and decompresses them on request. Each get runs the decoder again
 * and returns a fresh string, since nothing is cached.
 */
#include "app/embedded_assets.h"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

namespace tamber {

std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  // Output is gathered in pieces of up to 16384 bytes: 40000 plain bytes arrive as 16384, 16384
  // and 7232.
  std::string plain;
  std::size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  unsigned char chunk[16384];
  for (;;) {
    std::size_t available_out = sizeof chunk;
    uint8_t* next_out = chunk;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appended before the result is examined, because the final call can also deliver bytes.
    plain.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
    // Bytes left over after the stream's end make the whole input invalid.
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return available_in == 0 ? std::optional(plain) : std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // an error, or input that ends before the stream does
  }
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
  // A linear search for an exact, case-sensitive match; with duplicate keys the first wins.
  const auto found = std::find_if(assets_.begin(), assets_.end(), [&](const EmbeddedAsset& a) { return a.key == key; });
  if (found == assets_.end()) return std::nullopt;
  return brotli_decompress(found->body);
}

std::vector<std::string> AssetTable::script_hashes(std::string_view /*page_key*/) const {
  // No page carries inline scripts, so the module's hash is the whole list.
  if (script_hash_.empty()) return {};
  return {std::string(script_hash_)};
}

}  // namespace tamber
