/*
 * Turns a number already read from the source into the width a codec asks for, or fails the source
 * with a message naming that width. Integers are judged by the kind the number was read as: a
 * float kind is a wrong type, while an integer that does not fit is a wrong value. `out` is
 * written only on success.
 */
#include "json/codec.h"

#include <cmath>

#include <fmt/format.h>

#include "json/descriptions.h"

namespace tamber::json_detail {
namespace {

bool fail_out_of_range(JsonSource& source, const JsonNumber& number, std::string_view name) {
  std::string found;
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned: found = describe_found_unsigned(number.u); break;
    case JsonNumber::Kind::Signed: found = describe_found_signed(number.i); break;
    case JsonNumber::Kind::BigInteger: found = fmt::format("integer `{}`", number.text); break;
    case JsonNumber::Kind::Float: found = describe_found_float(number.d); break;
  }
  return source.fail(fmt::format("invalid value: {}, expected {}", found, name), FaultPlace::Value);
}

bool fail_fraction(JsonSource& source, const JsonNumber& number, std::string_view name) {
  return source.fail(invalid_type_description(describe_found_float(number.d), name), FaultPlace::Value);
}

}  // namespace

// With a max of 255 and the name "u8", 255 is accepted, 256 is out of range, and a number of the
// Signed kind is refused whatever its size.
bool unsigned_from_number(JsonSource& source, const JsonNumber& number, std::uint64_t max, std::string_view name,
                          std::uint64_t& out) {
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned:
      if (number.u > max) return fail_out_of_range(source, number, name);
      out = number.u;
      return true;
    case JsonNumber::Kind::Signed:
    case JsonNumber::Kind::BigInteger: return fail_out_of_range(source, number, name);
    case JsonNumber::Kind::Float: break;
  }
  return fail_fraction(source, number, name);
}

bool signed_from_number(JsonSource& source, const JsonNumber& number, std::int64_t min, std::int64_t max,
                        std::string_view name, std::int64_t& out) {
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned:
      // `max` must not be negative, or the cast would turn it into a huge limit. For i32,
      // 2147483648 exceeds 2147483647 and is refused; whatever passes fits the cast below.
      if (number.u > static_cast<std::uint64_t>(max)) return fail_out_of_range(source, number, name);
      out = static_cast<std::int64_t>(number.u);
      return true;
    case JsonNumber::Kind::Signed:
      // Only the lower bound is tested, which relies on this kind carrying negative numbers.
      if (number.i < min) return fail_out_of_range(source, number, name);
      out = number.i;
      return true;
    case JsonNumber::Kind::BigInteger: return fail_out_of_range(source, number, name);
    case JsonNumber::Kind::Float: break;
  }
  return fail_fraction(source, number, name);
}

bool f32_from_number(JsonSource& source, const JsonNumber& number, float& out) {
  // Reads `d` whatever the kind, so integers are accepted as well. 1e39 lies beyond the largest
  // float, about 3.4e38, and narrows to infinity; 0.1 is merely rounded and kept.
  const auto narrowed = static_cast<float>(number.d);
  // A finite number that has no finite 32-bit value would be kept as an
  // infinity, written back as null, and the saved document could never be
  // read again; refuse it here instead.
  if (std::isinf(narrowed) && std::isfinite(number.d)) return fail_out_of_range(source, number, "f32");
  out = narrowed;
  return true;
}

}  // namespace tamber::json_detail
