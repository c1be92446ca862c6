// Importing .lumekit archives: every directory entry is checked under the
// archive limits before anything is extracted, the accepted entries are
// extracted into a fresh folder under `temp`, the manifest is validated, and
// the pack is moved into the imported-packs folder and registered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/pack_placement.h"
#include "core/result.h"
#include "json/codec.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "services/host_services.h"

namespace tamber {

struct AppState;

struct ImportResult {
  std::string pack_id;
  std::string pack_name;
  std::string version;
  bool replaced_existing = false;
  std::uint64_t file_count = 0;
  std::string size_display;
  ValidationReport validation;
  std::string message;
};

void write_import_result_json(JsonWriter& writer, const ImportResult& result);

template <>
struct JsonCodec<ImportResult> {
  static void write(JsonWriter& writer, const ImportResult& result) { write_import_result_json(writer, result); }
};

/// The whole import of one archive file. Refuses (code "conflict") an archive
/// whose id belongs to a bundled or created pack, and leaves built-in creators
/// as the built-in catalogue gives them. An earlier copy of the pack is
/// deleted only once the catalogue names the new one; `observer` hears each
/// step of that replacement.
Result<ImportResult> import_pack_archive(AppState& state, const std::filesystem::path& archive_file,
                                         PlacementObserver observer = {});

/// At start: settles the copies of packs that an import cut short left in the
/// imported-packs folder, keeping the one the catalogue describes; when the
/// catalogue cannot be read, both copies stay and a warning is logged.
/// Answers the ids whose earlier copy was brought back.
std::vector<std::string> settle_interrupted_imports(AppState& state);

/// The manifest.json of `folder`, parsed.
Result<PackManifest> read_manifest_file(const std::filesystem::path& folder);

/// The command: asks for the archive in the open dialog; none when cancelled.
Result<std::optional<ImportResult>> pack_import(AppState& state, DialogService& dialogs);

}  // namespace tamber
