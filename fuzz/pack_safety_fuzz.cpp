// libFuzzer target for the pack path, file and SVG rules, which judge archive
// entry names, manifest file references and SVG contents from outside: any
// bytes are accepted or refused with "safetyViolation", never a crash. A
// normal path is one to eight '/'-separated segments, none empty, "." or "..".
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "safety/pack_path.h"
#include "safety/svg_rule.h"

namespace {

void check_normal_form(std::string_view normal) {
  if (normal.find('\\') != std::string_view::npos) std::abort();
  std::size_t segments = 0;
  for (std::size_t start = 0; start <= normal.size();) {
    const std::size_t slash = std::min(normal.find('/', start), normal.size());
    const std::string_view segment = normal.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") std::abort();
    ++segments;
    start = slash + 1;
  }
  if (segments < 1 || segments > tamber::kMaxPackPathSegments) std::abort();
}

void expect_safety_refusal(const tamber::AppError& error) {
  if (error.code != tamber::ErrorCode::SafetyViolation) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto normal = tamber::normalize_pack_path(bytes)) {
    check_normal_form(*normal);
  } else {
    expect_safety_refusal(normal.error());
  }
  if (const auto entry = tamber::check_pack_entry_path(bytes); !entry) expect_safety_refusal(entry.error());
  if (const auto svg = tamber::check_svg_is_static(bytes, bytes); !svg) expect_safety_refusal(svg.error());
  return 0;
}
