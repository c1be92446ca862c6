/*
 * Pins the exact spelling of floating-point numbers in JSON output and in error descriptions. The
 * two small helpers hand an append function an empty string and return what was added, so that a
 * table row can pair a value with its text. Description spelling is checked apart, because it
 * writes large exponents differently.
 */
#include "json/number_format.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

std::string f32_text(float value) {
  std::string out;
  append_json_f32(out, value);
  return out;
}

std::string f64_text(double value) {
  std::string out;
  append_json_f64(out, value);
  return out;
}

TEST(JsonNumberFormat, WritesThirtyTwoBitFloats) {
  struct Case {
    float value;
    const char* text;
  };
  // The rows sit on both sides of the switches to exponent form: 1e-6 is still written out while
  // 9.5e-7 is not, and 1e12 keeps its digits where 1e13 becomes 1e+13. JSON has no number for NaN
  // or the infinities, so null is expected.
  const Case cases[] = {
      {1.0f, "1.0"},
      {135.0f, "135.0"},
      {300.0f, "300.0"},
      {0.3f, "0.3"},
      {0.05f, "0.05"},
      {-7.5f, "-7.5"},
      {3.14159265f, "3.1415927"},
      {1.0f / 3.0f, "0.33333334"},
      {1e-6f, "0.000001"},
      {9.5e-7f, "9.5e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {1.5e13f, "1.5e+13"},
      {123456.789f, "123456.79"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {std::nanf(""), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f32_text(c.value), c.text);
  }
}

TEST(JsonNumberFormat, WritesSixtyFourBitFloats) {
  struct Case {
    double value;
    const char* text;
  };
  // The switch points differ from the 32-bit ones: 1e-6 already takes an exponent here, while 3e15
  // is still plain.
  const Case cases[] = {
      {0.4, "0.4"},
      {1.0, "1.0"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {3e15, "3000000000000000.0"},
      {1e16, "1e+16"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5e-300, "-2.5e-300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::nan(""), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f64_text(c.value), c.text);
  }
}

TEST(JsonNumberFormat, SpellsFloatsInsideDescriptions) {
  // A positive exponent carries no plus sign here: 1e39, where JSON output has forms such as
  // 1e+16.
  EXPECT_EQ(describe_json_float(1.0), "1.0");
  EXPECT_EQ(describe_json_float(7.0), "7.0");
  EXPECT_EQ(describe_json_float(1e39), "1e39");
  EXPECT_EQ(describe_json_float(-2.5e-7), "-2.5e-7");
  EXPECT_EQ(describe_json_float(0.0001), "0.0001");
}

}  // namespace
}  // namespace tamber
