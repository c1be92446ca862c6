// Reading a PackManifest from its three sources under the one set of reading
// rules (json/record.h): stored JSON text, the bytes of a manifest.json file,
// and a value the command bridge has already parsed. The first fault ends
// reading and comes back as a JsonReadError whose description is fixed
// (it is shown to the user on the manifest.json path); the two text sources
// give line and column, the parsed value none.
//
// Records embedded in other documents read with the generic functions:
// read_json_text<OverlayConfig>(text), read_json_value<std::vector<Platform>>(tree).
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "json/read_error.h"
#include "manifest/model.h"

namespace tamber {

/// A manifest held as JSON text (a database column, the built-in catalogue).
JsonRead<PackManifest> parse_pack_manifest(std::string_view text);
/// A manifest.json file's bytes, unchanged: no byte-order mark is skipped and
/// a text that is not valid UTF-8 is a syntax fault.
JsonRead<PackManifest> parse_pack_manifest_bytes(std::string_view bytes);
/// A manifest the command bridge delivered parsed; faults have no position.
JsonRead<PackManifest> pack_manifest_from_value(const nlohmann::json& value);

}  // namespace tamber
