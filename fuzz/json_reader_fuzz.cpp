// libFuzzer target for the strict JSON reader: any bytes must be answered by a
// value or a JsonReadError, never a crash, a hang or a sanitizer report, and
// whatever reads must read back identically after being written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/value.h"

namespace {

void check_round_trip(const nlohmann::json& value) {
  for (const auto style : {tamber::JsonStyle::Compact, tamber::JsonStyle::Pretty}) {
    const auto again = tamber::parse_json_value(tamber::json_value_text(value, style));
    if (!again || !tamber::json_values_identical(*again, value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto value = tamber::parse_json_value(text)) check_round_trip(*value);
  (void)tamber::parse_json_value(text, tamber::RepeatedKeys::Refuse);
  return 0;
}
