#include "host/headless/page_files.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/app_protocol.h"
#include "host/bridge_script.h"

namespace tamber {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

}  // namespace

std::string with_bridge_script(std::string_view html) {
  const std::string tag = fmt::format("<script src=\"{}\"></script>", kBridgeScriptPath);
  // A classic script runs before the page's module, which is deferred, so the
  // bridge is in place when the page starts.
  const auto head_end = html.find("</head>");
  std::string page(html);
  if (head_end == std::string_view::npos) return tag + page;
  page.insert(head_end, tag);
  return page;
}

bool accepts_brotli(std::string_view accept_encoding) {
  while (!accept_encoding.empty()) {
    const auto comma = accept_encoding.find(',');
    std::string_view item = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    const auto semicolon = item.find(';');
    if (!equals_ignoring_case(trimmed(item.substr(0, semicolon)), "br")) continue;
    if (semicolon == std::string_view::npos) return true;
    std::string_view parameter = trimmed(item.substr(semicolon + 1));
    if (!parameter.starts_with("q=") && !parameter.starts_with("Q=")) return true;
    parameter.remove_prefix(2);
    // q=0, q=0.0, q=0.000 refuse; any other weight accepts.
    return !(parameter.starts_with('0') && parameter.find_first_not_of("0.") == std::string_view::npos);
  }
  return false;
}

PageFiles::PageFiles(const AssetTable& table, std::string_view policy) {
  for (const EmbeddedAsset& asset : table.list()) {
    auto entry = std::make_unique<Entry>();
    entry->key = std::string(asset.key);
    entry->content_type = std::string(content_type_for(asset.key));
    entry->stored = asset.body;
    if (asset.key.ends_with(".html")) {
      entry->content_security_policy = policy_with_script_hashes(policy, table.script_hashes(asset.key));
    }
    entries_.push_back(std::move(entry));
  }
}

const PageFiles::Entry* PageFiles::entry(std::string_view key) const {
  const auto found = std::ranges::find_if(entries_, [&](const auto& e) { return e->key == key; });
  if (found == entries_.end()) return nullptr;
  const Entry& entry = **found;
  std::call_once(entry.decoded, [&] {
    entry.plain = brotli_decompress(entry.stored);
    // HTML pages are altered, so only their plain form is ever served.
    if (entry.plain && entry.content_security_policy) entry.plain = with_bridge_script(*entry.plain);
  });
  // A body that does not decompress counts as missing, as it does for the table.
  return entry.plain ? &entry : nullptr;
}

const PageFiles::File* PageFiles::find(std::string_view path) const {
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string relative =
      path.empty() ? std::string("index.html") : std::string(path.starts_with('/') ? path.substr(1) : path);
  const std::array<std::string, 4> candidates{"/" + relative, "/" + relative + ".html",
                                              "/" + relative + "/index.html", std::string("/index.html")};
  for (const auto& key : candidates) {
    if (const Entry* found = entry(key)) return found;
  }
  return nullptr;
}

const std::string& PageFiles::plain(const File& file) const {
  // Every File handed out came from an entry that was decoded by find().
  return *static_cast<const Entry&>(file).plain;
}

bool PageFiles::serves_stored(const File& file) const { return !file.content_security_policy; }

}  // namespace tamber
