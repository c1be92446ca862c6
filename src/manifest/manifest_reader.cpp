#include "manifest/manifest_reader.h"

#include "json/reader.h"
#include "json/value.h"

namespace tamber {

JsonRead<PackManifest> parse_pack_manifest(std::string_view text) { return read_json_text<PackManifest>(text); }

JsonRead<PackManifest> parse_pack_manifest_bytes(std::string_view bytes) {
  // The text reader already checks every text as strict UTF-8 and treats a
  // byte-order mark as a character that begins no value.
  return read_json_text<PackManifest>(bytes);
}

JsonRead<PackManifest> pack_manifest_from_value(const nlohmann::json& value) {
  return read_json_value<PackManifest>(value);
}

}  // namespace tamber
