// The fixed wording of reading faults that both sources share: how a met value
// is described ({found}) and the word-list fault. The texts are user-facing on
// the manifest.json path, so they are built here and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamber {

/// {found} for a text: `string "abc"`, with `"`, `\` and control characters escaped.
std::string describe_found_string(std::string_view text);
/// {found} for numbers: "integer `7`", "integer `-1`", "floating point `1.5`".
std::string describe_found_unsigned(std::uint64_t value);
std::string describe_found_signed(std::int64_t value);
std::string describe_found_float(double value);
/// {found} for a boolean: "boolean `true`".
std::string describe_found_boolean(bool value);

/// "invalid type: {found}, expected {expected}".
std::string invalid_type_description(std::string_view found, std::string_view expected);
/// "unknown variant `{text}`, expected one of `a`, `b`, `c`" (two words: "`a` or `b`").
std::string unknown_variant_description(std::string_view text, std::span<const std::string_view> words);

}  // namespace tamber
