// Exporting packs as .lumekit archives: the stored manifest (pretty) first,
// then every regular file of the pack folder in walk order, each checked by
// the same rules as an imported file. Entries are compressed on several cores
// and written in order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/file_sync.h"
#include "core/result.h"
#include "json/codec.h"
#include "json/writer.h"
#include "manifest/model.h"
#include "safety/own_folders.h"
#include "services/host_services.h"

namespace tamber {

struct AppState;
class AppLogger;

struct ExportedArchive {
  std::uint64_t file_count = 0;  // entries written, manifest.json included
  std::uint64_t size_bytes = 0;  // the closed file's size; 0 when unreadable
};

struct ExportResult {
  std::string pack_id;
  std::string pack_name;
  std::string file_name;
  std::uint64_t file_count = 0;
  std::uint64_t size_bytes = 0;
  std::string size_display;
  std::string message;
};

void write_export_result_json(JsonWriter& writer, const ExportResult& result);

template <>
struct JsonCodec<ExportResult> {
  static void write(JsonWriter& writer, const ExportResult& result) { write_export_result_json(writer, result); }
};

/// Validates `manifest` against the folder and checks every file by the pack
/// rules, then writes the archive in `destination`'s folder (parents created)
/// as a file without a name, named `destination` once complete and flushed
/// through `sync`. On any failure, and whenever the process stops part way, a
/// file already at `destination` is left as it was, and nothing is left
/// beside it; staged copies of `destination` that killed exports left there
/// are removed. Refuses, with nothing written and no folder left made, a
/// destination whose folder, as reached, lies in the pack folder or in one of
/// Tamber's own folders that takes no chosen files. Touches no database and no
/// log.
Result<ExportedArchive> export_pack_archive(const std::filesystem::path& pack_folder, const PackManifest& manifest,
                                            const std::filesystem::path& destination,
                                            const OwnFolders& own_folders,
                                            const Clock& clock = system_clock(),
                                            const FileSync& sync = system_file_sync());

/// The save dialog; none when cancelled.
Result<std::optional<std::filesystem::path>> ask_export_destination(DialogService& dialogs, std::string default_name);

/// Logs the success and answers the result.
ExportResult build_export_result(AppLogger& logger, std::string pack_id, const PackManifest& manifest,
                                 std::string file_name, const ExportedArchive& archive);

/// "{id}-{version}.lumekit".
std::string default_export_file_name(const PackManifest& manifest);
/// The destination's last component as text, or the default name when it has none.
std::string export_file_name(const std::filesystem::path& destination, const std::string& default_name);

/// The command: a catalogue pack whose files are on disk; none when cancelled.
Result<std::optional<ExportResult>> pack_export(AppState& state, DialogService& dialogs, const std::string& pack_id);

}  // namespace tamber
