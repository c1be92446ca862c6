/*
 * Searches an SVG's text for fixed markers and then for inline event handlers, and refuses at the
 * first hit. Both searches run on one decoded, lower-cased copy, so the letter case of the markup
 * does not matter. The user's message names the file, while the match goes into the error's
 * detail.
 */
#include "safety/svg_rule.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "core/utf8_text.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

// Tried in this order; the first that occurs decides which one the log names.
constexpr std::array<std::string_view, 17> kActiveContentMarkers{
    "<script",          "<foreignobject", "<iframe", "<embed",  "<object",         "<handler",
    "<set",             "<animate",       "javascript:", "data:text/html", "<!entity", "<!doctype",
    "xlink:href=\"http", "xlink:href='http", "href=\"http",  "href='http",  "url(http"};

constexpr std::string_view kHint = "Pack SVGs must be static shapes with no scripts or remote references.";

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Quotes are included because an attribute may directly follow the previous one's closing quote,
// as in a="b"onload=.
bool may_precede_attribute(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '\''; }

bool is_attribute_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

/// The byte offset of the first "on<letters>=" attribute, or npos.
std::size_t find_event_handler(std::string_view text) {
  for (std::size_t h = text.find("on"); h != std::string_view::npos; h = text.find("on", h + 2)) {
    // Skips "on" inside a longer word, such as "button="; at offset 0 there is no character before
    // it to test.
    if (h > 0 && !may_precede_attribute(text[h - 1])) continue;
    std::size_t i = h + 2;
    while (i < text.size() && is_ascii_letter(text[i])) ++i;
    // At least one letter must follow, so "on=" is no handler.
    if (i == h + 2 || i == text.size()) continue;
    while (i < text.size() && is_attribute_space(text[i])) ++i;
    if (i == text.size()) continue;
    // Spaces before the sign were skipped, so "onload =" matches too, while "one two=" stops at
    // the "t" and does not.
    if (text[i] == '=') return h;
  }
  return std::string_view::npos;
}

AppError svg_refusal(std::string message, std::string detail) {
  return with_error_detail(with_error_hint(new_app_error(ErrorCode::SafetyViolation, std::move(message)),
                                           std::string(kHint)),
                           std::move(detail));
}

}  // namespace

Result<void> check_svg_is_static(std::string_view path, std::string_view content) {
  const std::string text = ascii_lowercase(decode_utf8_lossy(content));
  const std::string_view file_name = pack_path_file_name(path);
  for (std::string_view marker : kActiveContentMarkers) {
    // A plain substring match, so one marker covers longer names: "<animate" also catches
    // "<animateTransform", and "href="http" also catches https.
    if (text.find(marker) != std::string::npos) {
      return fail(svg_refusal(fmt::format("'{}' contains active or external content and was rejected.", file_name),
                              fmt::format("svg marker matched: {}", marker)));
    }
  }
  // The offset counts bytes of the decoded copy, which can differ from the position in the file
  // where invalid UTF-8 was replaced.
  const std::size_t handler = find_event_handler(text);
  if (handler != std::string_view::npos) {
    return fail(svg_refusal(fmt::format("'{}' contains an inline event handler and was rejected.", file_name),
                            fmt::format("svg event handler near byte {}", handler)));
  }
  return {};
}

}  // namespace tamber
