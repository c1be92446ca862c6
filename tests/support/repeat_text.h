// Long texts for tests of length limits, built from a repeated piece.
#pragma once

#include <string>
#include <string_view>

namespace tamber::testing {

/// `text` written `times` times in a row.
inline std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace tamber::testing
