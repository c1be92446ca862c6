/*
 * Works out which bytes of a body of `size` bytes a range header asks for, as a start and a
 * length. The unit is checked first, then the text is split at its first dash into a suffix form
 * or a first-last form. Text that does not parse, or that lists several ranges, falls back to the
 * whole body; a well-formed range that selects no byte is unsatisfiable.
 */
#include "host/byte_range.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tamber {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits only: no sign, no blanks, no overflow.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit without an error, so "12x" is caught only by the end
  // check.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ByteRangeChoice choose_byte_range(std::string_view header, std::uint64_t size) {
  const ByteRangeChoice whole{ByteRangeChoice::Kind::Whole, 0, size};
  const ByteRangeChoice unsatisfiable{ByteRangeChoice::Kind::Unsatisfiable, 0, 0};
  header = trimmed(header);
  constexpr std::string_view kUnit = "bytes=";
  // The length test must come first, since the comparison reads as many header characters as the
  // unit has.
  if (header.size() < kUnit.size() ||
      !std::equal(kUnit.begin(), kUnit.end(), header.begin(),
                  [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); })) {
    return whole;
  }
  const std::string_view spec = trimmed(header.substr(kUnit.size()));
  if (spec.find(',') != std::string_view::npos) return whole;
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view first_text = trimmed(spec.substr(0, dash));
  const std::string_view last_text = trimmed(spec.substr(dash + 1));

  if (first_text.empty()) {  // the last N bytes
    const auto suffix = number(last_text);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return unsatisfiable;
    // For size 1000, "-200" gives start 800 and length 200, and "-5000" gives the whole 1000.
    const std::uint64_t length = std::min(*suffix, size);
    return {ByteRangeChoice::Kind::Partial, size - length, length};
  }
  const auto first = number(first_text);
  if (!first) return whole;
  // Keeps size - 1 from wrapping for an empty body, which the check against `size` below then
  // refuses.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto given = number(last_text);
    if (!given || *given < *first) return whole;
    last = std::min(last, *given);
  }
  if (*first >= size) return unsatisfiable;
  // Both ends are inclusive, hence the + 1: for size 1000, "990-2000" is cut to 999 and gives
  // length 10.
  return {ByteRangeChoice::Kind::Partial, *first, last - *first + 1};
}

}  // namespace tamber
