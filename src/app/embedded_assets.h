// The front end that the program carries: the built page, its one script module,
// its one stylesheet and the built-in pack's images, each stored Brotli-compressed
// and keyed by its path from the origin ("/index.html").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const unsigned char> body;  // Brotli-compressed
};

class AssetTable {
 public:
  constexpr AssetTable(std::span<const EmbeddedAsset> assets, std::string_view script_hash)
      : assets_(assets), script_hash_(script_hash) {}

  /// The plain bytes of an asset; nothing when the key is absent or its body does not decompress.
  std::optional<std::string> get(std::string_view key) const;
  std::span<const EmbeddedAsset> list() const { return assets_; }
  /// The hashes that apply to a page: the script module's, then the page's own inline scripts (none).
  std::vector<std::string> script_hashes(std::string_view page_key) const;

 private:
  std::span<const EmbeddedAsset> assets_;
  std::string_view script_hash_;
};

/// The table generated from the built front end at build time.
AssetTable built_in_asset_table();

/// Decompresses a Brotli stream; nothing when it is not one.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed);

}  // namespace tamber
