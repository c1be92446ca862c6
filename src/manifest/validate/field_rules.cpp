/*
 * Implements the field checks, each of which tests one value and returns success or an error built
 * by invalid, so failures share one error code and quote the caller's label. Nothing is kept
 * between calls, and a check stops at its first broken rule, so one value yields at most one
 * message. Versions are split here and read part by part through parse_version_part, while range
 * messages print their numbers with shortest_float_text.
 */
#include "manifest/validate/field_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "core/utf8_text.h"

namespace tamber {
namespace {

AppError invalid(std::string message) { return new_app_error(ErrorCode::ManifestInvalid, std::move(message)); }

bool is_slug_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Leaves value untouched on failure. One leading '+' is dropped, so "+7" gives 7, while "+" and an
// empty part fail. Before each step number is at most 4294967295, so multiplying by ten cannot
// overflow 64 bits; 4294967296 is refused.
bool parse_version_part(std::string_view part, std::uint32_t& value) {
  if (part.starts_with('+')) part.remove_prefix(1);
  if (part.empty()) return false;
  std::uint64_t number = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number > std::numeric_limits<std::uint32_t>::max()) return false;
  }
  value = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

Result<void> check_slug(std::string_view label, std::string_view value) {
  const std::size_t characters = count_scalar_values(value);
  if (characters < 1 || characters > 64) {
    return fail(invalid(fmt::format("'{}' must be between 1 and 64 characters long.", label)));
  }
  for (char c : value) {
    if (!is_slug_character(c)) {
      return fail(
          invalid(fmt::format("'{}' may only contain lowercase letters, digits, hyphens and underscores.", label)));
    }
  }
  // The length check has already refused an empty value, so front() and back() have a character to
  // read.
  if (value.front() == '-' || value.back() == '-') {
    return fail(invalid(fmt::format("'{}' may not start or end with a hyphen.", label)));
  }
  return {};
}

Result<void> check_text_field(std::string_view label, std::string_view value, std::size_t limit) {
  if (trim_white_space(value).empty()) return fail(invalid(fmt::format("'{}' must not be empty.", label)));
  if (count_scalar_values(value) > limit) {
    return fail(invalid(fmt::format("'{}' is longer than the {} character limit.", label, limit)));
  }
  for (char c : value) {
    // Without the cast, a platform with signed char would see a UTF-8 byte such as 0xC3 as
    // negative and take it for a control character.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
      return fail(invalid(fmt::format("'{}' contains a control character.", label)));
    }
  }
  return {};
}

Result<DottedVersion> parse_dotted_version(std::string_view label, std::string_view text) {
  std::uint32_t parts[3] = {};
  std::size_t count = 0;
  std::size_t start = 0;
  bool well_formed = true;
  while (well_formed) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // The count test must come first: it keeps a fourth part from being written past the array.
    // "1.0." fails on its empty third part, and "1.0" leaves the loop with count 2.
    well_formed = count < 3 && parse_version_part(part, parts[count]);
    ++count;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (!well_formed || count != 3) {
    return fail(invalid(fmt::format("'{}' must look like 1.0.0, but it is '{}'.", label, text)));
  }
  return DottedVersion{parts[0], parts[1], parts[2]};
}

Result<void> check_hex_colour(std::string_view label, std::string_view value) {
  // An empty value wraps this to a huge number, but starts_with then fails first and substr(1) is
  // not evaluated.
  const std::size_t digits = value.size() - 1;
  const bool well_formed = value.starts_with('#') && (digits == 3 || digits == 6 || digits == 8) &&
                           std::ranges::all_of(value.substr(1), is_hex_digit);
  if (well_formed) return {};
  return fail(invalid(fmt::format("The colour for '{}' must be a hex value such as #1B1E2B.", label)));
}

Result<void> check_number_range(std::string_view label, float value, float minimum, float maximum) {
  // Tested before the bounds because NaN fails both comparisons and would otherwise get the range
  // message.
  if (!std::isfinite(value)) return fail(invalid(fmt::format("'{}' must be a number.", label)));
  if (value >= minimum && value <= maximum) return {};
  return fail(invalid(fmt::format("'{}' is {}, but it must be between {} and {}.", label, shortest_float_text(value),
                                  shortest_float_text(minimum), shortest_float_text(maximum))));
}

std::string shortest_float_text(float value) {
  // Fixed notation always: left to choose, to_chars writes 100000 as "1e+05".
  // The longest fixed form, the smallest subnormal, takes under 50 characters.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating zero, so end marks where the text stops.
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace tamber
