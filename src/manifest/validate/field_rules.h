// The small rules that validation shares with the rest of the system: slugs
// (ids and tags), free texts with a length limit, dotted versions, hex colours
// and number ranges. Each answers success or an AppError "manifestInvalid"
// whose message quotes the field's label; the caller picks the issue code.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

#include "core/result.h"

namespace tamber {

/// 1 to 64 characters of a-z, 0-9, '-' and '_', neither starting nor ending with '-'.
Result<void> check_slug(std::string_view label, std::string_view value);

/// Not blank, at most `limit` characters (counted untrimmed), and no control
/// character other than tab and line feed.
Result<void> check_text_field(std::string_view label, std::string_view value, std::size_t limit);

struct DottedVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  friend auto operator<=>(const DottedVersion&, const DottedVersion&) = default;
};

/// This build's own version (app/app_config.h has the same text), against which a
/// pack's minimumAppVersion is compared.
inline constexpr std::string_view kAppVersionText = "1.0.1";
inline constexpr DottedVersion kAppDottedVersion{1, 0, 1};

/// Three '.'-separated unsigned 32-bit decimals, each with an optional leading '+'.
Result<DottedVersion> parse_dotted_version(std::string_view label, std::string_view text);

/// '#' followed by exactly 3, 6 or 8 hexadecimal digits.
Result<void> check_hex_colour(std::string_view label, std::string_view value);

/// A finite value between the bounds, both included.
Result<void> check_number_range(std::string_view label, float value, float minimum, float maximum);

/// The shortest decimal text that reads back as the same 32-bit value ("1.51", "24").
std::string shortest_float_text(float value);

}  // namespace tamber
