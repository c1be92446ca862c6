// Number texts of the JSON layer: the written forms of 32-bit and 64-bit
// floats (shortest round-trip digits, laid out in fixed or exponent notation
// by the power of ten of the first digit) and the spelling of a number inside
// a reading fault's description.
#pragma once

#include <string>

namespace tamber {

/// Appends a 32-bit float as written JSON: fixed notation for powers of ten
/// -6..12 (a whole value ends in ".0"), else "1.5e+13"; NaN and infinities as null.
void append_json_f32(std::string& out, float value);
/// Appends a 64-bit float the same way, with fixed notation for powers -5..15.
void append_json_f64(std::string& out, double value);

/// The spelling of a float inside a description: shortest digits, ".0" on a
/// whole value, exponent without a plus sign outside powers -5..15 ("1e39").
std::string describe_json_float(double value);

}  // namespace tamber
