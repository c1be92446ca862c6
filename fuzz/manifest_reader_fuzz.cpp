// libFuzzer target for reading manifest.json bytes: any input is answered by a
// manifest or a JsonReadError, and a manifest that reads is written (both
// forms) and read back to an equal record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto manifest = tamber::parse_pack_manifest_bytes(bytes);
  if (!manifest) return 0;
  for (const auto& text :
       {tamber::serialize_pack_manifest(*manifest), tamber::serialize_pack_manifest_pretty(*manifest)}) {
    const auto again = tamber::parse_pack_manifest(text);
    if (!again || !(*again == *manifest)) std::abort();
  }
  return 0;
}
