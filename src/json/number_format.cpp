/*
 * Writes floats in two steps: shortest_digits splits a value into sign, digits and power of ten,
 * and lay_out arranges them in fixed or exponent notation. The callers choose the bounds between
 * the two and the plus sign. They must handle NaN and infinities first, because the split relies
 * on the scientific form of a finite value.
 */
#include "json/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tamber {
namespace {

// The shortest digits of a value and the power of ten of the first one:
// value = 0.d1d2d3... * 10^(power + 1).
struct ShortestDigits {
  bool negative = false;
  char digits[32] = {};
  int count = 0;
  int power = 0;
};

template <class Float>
ShortestDigits shortest_digits(Float value) {
  // std::to_chars without a precision gives the shortest text that reads back
  // as the same value, picking the nearest among equally short candidates.
  char text[64];
  // For 1234.5 this writes 1.2345e+03, which yields the digits 12345, count 5 and power 3.
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  ShortestDigits out;
  std::size_t i = 0;
  if (written[i] == '-') {
    out.negative = true;
    ++i;
  }
  for (; i < written.size() && written[i] != 'e'; ++i) {
    if (written[i] != '.') out.digits[out.count++] = written[i];
  }
  ++i;  // 'e'
  const bool negative_power = written[i] == '-';
  // The scientific form has a sign even for positive powers, so one character is always skipped.
  ++i;
  int power = 0;
  for (; i < written.size(); ++i) power = power * 10 + (written[i] - '0');
  out.power = negative_power ? -power : power;
  return out;
}

enum class PlusSign { Written, Omitted };

void lay_out(std::string& out, const ShortestDigits& d, int lowest_fixed, int highest_fixed, PlusSign plus) {
  if (d.negative) out.push_back('-');
  const int n = d.count;
  const int p = d.power;
  const std::string_view digits(d.digits, static_cast<std::size_t>(n));
  if (p >= lowest_fixed && p <= highest_fixed) {
    // With digits 12 and power 3, two zeros are added to give 1200.0. Digits 12345 with power 3
    // split into 1234.5, and digits 15 with power -3 become 0.0015.
    if (p >= n - 1) {
      out.append(digits);
      out.append(static_cast<std::size_t>(p + 1 - n), '0');
      out.append(".0");
    } else if (p >= 0) {
      out.append(digits.substr(0, static_cast<std::size_t>(p + 1)));
      out.push_back('.');
      out.append(digits.substr(static_cast<std::size_t>(p + 1)));
    } else {
      out.append("0.");
      out.append(static_cast<std::size_t>(-p - 1), '0');
      out.append(digits);
    }
    return;
  }
  out.push_back(digits[0]);
  // A single digit gets no point, hence 1e39 and not 1.e39.
  if (n > 1) {
    out.push_back('.');
    out.append(digits.substr(1));
  }
  out.push_back('e');
  if (p < 0) {
    out.push_back('-');
  } else if (plus == PlusSign::Written) {
    out.push_back('+');
  }
  char exponent[8];
  const auto r = std::to_chars(exponent, exponent + sizeof exponent, std::abs(p));
  out.append(exponent, r.ptr);
}

}  // namespace

void append_json_f32(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  // Splitting the value as a float keeps 0.1f as 0.1; widened to double it would show more digits.
  lay_out(out, shortest_digits(value), -6, 12, PlusSign::Written);
}

void append_json_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  lay_out(out, shortest_digits(value), -5, 15, PlusSign::Written);
}

std::string describe_json_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string out;
  lay_out(out, shortest_digits(value), -5, 15, PlusSign::Omitted);
  return out;
}

}  // namespace tamber
