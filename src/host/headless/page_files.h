// The page's own files as the headless host serves them: the embedded table's
// Brotli bytes go out as they are stored to a browser that accepts Brotli, and
// the plain bytes are decompressed once, on first need, and kept. Nothing is
// compressed or decompressed per request. HTML pages carry the bridge script
// and the content security policy with the page's script hashes.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.h"

namespace tamber {

class PageFiles {
 public:
  struct File {
    std::string key;
    std::string content_type;
    std::span<const unsigned char> stored;  // Brotli, as the table holds it
    std::optional<std::string> content_security_policy;  // present on HTML pages
  };

  PageFiles(const AssetTable& table, std::string_view policy);

  /// The file a request path (percent-decoded) is served from, by the page's
  /// fall-back order: the path, path.html, path/index.html, then index.html.
  const File* find(std::string_view path) const;
  /// The plain bytes (for HTML pages, with the bridge script) of a file that find() answered.
  const std::string& plain(const File& file) const;
  /// Whether the stored Brotli bytes are the file as served (not so for HTML pages, which are altered).
  bool serves_stored(const File& file) const;

 private:
  struct Entry : File {
    mutable std::once_flag decoded;
    mutable std::optional<std::string> plain;
  };
  const Entry* entry(std::string_view key) const;

  std::vector<std::unique_ptr<Entry>> entries_;
};

/// The served page: the bridge script tag goes before the page's own scripts.
std::string with_bridge_script(std::string_view html);

/// True when an Accept-Encoding value admits Brotli ("br" without q=0).
bool accepts_brotli(std::string_view accept_encoding);

}  // namespace tamber
