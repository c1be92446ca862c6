// libFuzzer target for the stored applied-state documents: any text under
// "appTheme", "desktopLayer" or "stagedLibrary" is a document or a
// JsonReadError, and a document that reads is written and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install/app_state_documents.h"

namespace {

template <class Document, class Parse, class Serialize>
void round_trip(std::string_view text, Parse parse, Serialize serialize) {
  const auto document = parse(text);
  if (!document) return;
  const auto again = parse(serialize(*document));
  if (!again || !(*again == *document)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  round_trip<tamber::AppThemeState>(text, tamber::parse_app_theme_state, tamber::serialize_app_theme_state);
  round_trip<tamber::DesktopLayerState>(text, tamber::parse_desktop_layer_state,
                                        tamber::serialize_desktop_layer_state);
  round_trip<tamber::StagedLibrary>(text, tamber::parse_staged_library, tamber::serialize_staged_library);
  return 0;
}
