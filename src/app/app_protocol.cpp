/*
 * Answers a request path from an asset table. serve_app_asset turns the path into an ordered list
 * of keys, takes the first one the table holds and types it by its ending. An HTML page also gets
 * the policy, extended with the script hashes the table gives for that page. Nothing is kept
 * between calls.
 */
#include "app/app_protocol.h"

#include <array>
#include <utility>

namespace tamber {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".bmp", "image/bmp"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".cur", "image/x-icon"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".wav", "audio/wav"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".txt", "text/plain"},
  }};
  // Files from packs and the file system come in any case ("WALL.JPG").
  std::string lowered(key.substr(key.size() > 6 ? key.size() - 6 : 0));
  // The tail is six characters because the longest ending, ".woff2", has six: "WALL.JPG" is looked
  // up as "ll.jpg". A longer ending in the table would need a longer tail, or it could never
  // match.
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [ending, type] : kTypes) {
    if (std::string_view(lowered).ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hashes) {
  std::string out;
  while (!policy.empty()) {
    const auto end = policy.find(';');
    const std::string_view directive = trim(policy.substr(0, end));
    // The last directive may have no ';'. Without the npos case, end + 1 would wrap to 0 and the
    // loop would read the same text forever.
    policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
    // Empty pieces are dropped, so "a;; b;" comes out as "a; b".
    if (directive.empty()) continue;
    if (!out.empty()) out += "; ";
    out += directive;
    // The space in the prefix keeps "script-src-elem" from matching, while the second test catches
    // a bare "script-src" without sources.
    if (directive.starts_with("script-src ") || directive == "script-src") {
      for (const auto& hash : hashes) {
        out += ' ';
        out += hash;
      }
    }
  }
  return out;
}

std::optional<AppResponse> serve_app_asset(const AssetTable& table, std::string_view path, std::string_view policy) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string relative = path.empty() ? std::string("index.html") : std::string(path.starts_with('/') ? path.substr(1) : path);

  // For "/help/" the keys are "/help", "/help.html", "/help/index.html" and "/index.html", so an
  // unknown path gets the start page.
  const std::array<std::string, 4> candidates{
      "/" + relative, "/" + relative + ".html", "/" + relative + "/index.html", std::string("/index.html")};
  for (const auto& key : candidates) {
    auto body = table.get(key);
    if (!body) continue;
    AppResponse response{std::string(content_type_for(key)), std::move(*body), std::nullopt};
    if (key.ends_with(".html")) {
      // The hashes are looked up by the key that matched, not the requested path, since a fallback
      // may have served another page.
      response.content_security_policy = policy_with_script_hashes(policy, table.script_hashes(key));
    }
    return response;
  }
  return std::nullopt;
}

}  // namespace tamber
