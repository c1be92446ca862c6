// libFuzzer target for a manifest.json from outside: any bytes must be read
// into a manifest or refused with the manifest error, and every manifest that
// reads must validate to a complete report, never a crash, a hang or a
// sanitizer report. The report must agree with itself and survive its own JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "manifest/validate/manifest_text.h"
#include "manifest/validate/validate_manifest.h"

namespace {

void check_report(const tamber::ValidationReport& report) {
  if (report.valid != report.errors.empty()) std::abort();
  const auto again = tamber::parse_validation_report(tamber::serialize_validation_report(report));
  if (!again || *again != report) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto manifest = tamber::parse_manifest_text(bytes);
  if (!manifest) {
    if (manifest.error().code != tamber::ErrorCode::ManifestInvalid) std::abort();
    return 0;
  }
  // With files present the asset rules look up presence and sizes; without,
  // they stop after the path and type rules.
  static const tamber::PackInventory kInventory{
      {"manifest.json", 900}, {"preview/cover.png", 1000}, {"shared/big.png", 40u << 20}, {"windows/a.wav", 10}};
  check_report(tamber::validate_manifest(*manifest, kInventory));
  check_report(tamber::validate_manifest(*manifest, {}));
  return 0;
}
