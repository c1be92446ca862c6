/*
 * Builds the sentences of reading faults by formatting alone, with no state kept between calls.
 * The describe_found functions turn a met value into a phrase, and invalid_type_description sets
 * such a phrase beside what was expected. Texts and numbers each go through a step of their own
 * first: escaping here, shortest digits in describe_json_float.
 */
#include "json/descriptions.h"

#include <fmt/format.h>

#include "json/number_format.h"

namespace tamber {

std::string describe_found_string(std::string_view text) {
  std::string out = "string \"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out.append(fmt::format("\\u{{{:x}}}", c));
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string describe_found_unsigned(std::uint64_t value) { return fmt::format("integer `{}`", value); }
std::string describe_found_signed(std::int64_t value) { return fmt::format("integer `{}`", value); }
std::string describe_found_float(double value) {
  return fmt::format("floating point `{}`", describe_json_float(value));
}
std::string describe_found_boolean(bool value) { return value ? "boolean `true`" : "boolean `false`"; }

std::string invalid_type_description(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string unknown_variant_description(std::string_view text, std::span<const std::string_view> words) {
  std::string out = fmt::format("unknown variant `{}`, expected ", text);
  // An empty list replaces the opening already built, since nothing could follow "expected".
  if (words.empty()) {
    out = fmt::format("unknown variant `{}`, there are no variants", text);
  } else if (words.size() == 1) {
    out += fmt::format("`{}`", words[0]);
  } else if (words.size() == 2) {
    out += fmt::format("`{}` or `{}`", words[0], words[1]);
  } else {
    out += "one of ";
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) out += ", ";
      out += fmt::format("`{}`", words[i]);
    }
  }
  return out;
}

}  // namespace tamber
