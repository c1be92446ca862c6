#include "archive/pack_export.h"

#include <optional>

#include <fmt/format.h>

#include "core/read_file.h"
#include "archive/ordered_work.h"
#include "archive/zip_writer.h"
#include "catalogue/pack_record.h"
#include "core/byte_size.h"
#include "core/create_folder.h"
#include "core/staged_file.h"
#include "core/utf8_text.h"
#include "logging/app_logger.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "safety/pack_path.h"
#include "safety/path_within_root.h"
#include "safety/svg_rule.h"
#include "state/app_state.h"

namespace fs = std::filesystem;

namespace tamber {
namespace {

constexpr int kDeflateLevel = 6;

struct WalkedFile {
  fs::path path;
  std::string relative;  // '/'-separated text
  std::uint64_t size = 0;
};

// Depth first, a folder before its contents, in the order the file system
// lists them; links are neither followed nor exported, unreadable parts are
// skipped, and the top-level manifest.json is replaced by the stored one.
std::vector<WalkedFile> walk_pack_folder(const fs::path& folder) {
  std::vector<WalkedFile> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return files;
  for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
    if (error) {
      error.clear();
      continue;
    }
    std::error_code status_error;
    const fs::file_status status = walk->symlink_status(status_error);
    if (status_error || !fs::is_regular_file(status)) continue;
    const std::uintmax_t size = walk->file_size(status_error);
    if (status_error) continue;
    std::string relative = decode_utf8_lossy(fs::relative(walk->path(), folder, status_error).generic_string());
    if (status_error) continue;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative == "manifest.json") continue;
    files.push_back(WalkedFile{walk->path(), std::move(relative), size});
  }
  return files;
}

// A file up to this size is read and compressed whole by a worker, several at
// once; a larger one is streamed into the archive by the writer through fixed
// buffers, so memory stays bounded whatever the pack holds.
constexpr std::uint64_t kWholeEntryLimit = 1024 * 1024;

// What a worker hands the writer: the entry compressed whole, or the checked
// file the writer streams.
struct ExportItem {
  DeflatedEntry whole;
  std::optional<PackEntry> streamed;
  fs::path source;
};

// The same rules as a file that comes in through an import.
Result<ExportItem> pack_file_entry(const WalkedFile& file) {
  PackEntry checked = TRY(check_pack_entry_path(file.relative));
  TRY_VOID(check_file_size_limit(checked.path, checked.kind, file.size));
  if (file.size > kWholeEntryLimit && checked.kind != PackFileKind::VectorImage) {
    return ExportItem{{}, std::move(checked), file.path};
  }
  const std::string bytes = TRY(read_whole_file(file.path));
  TRY_VOID(check_file_size_limit(checked.path, checked.kind, bytes.size()));
  if (checked.kind == PackFileKind::VectorImage) TRY_VOID(check_svg_is_static(checked.path, bytes));
  return ExportItem{deflate_entry(checked.path, bytes, kDeflateLevel), std::nullopt, {}};
}

Result<void> write_item(ZipWriter& writer, const ExportItem& item) {
  if (!item.streamed) return writer.add(item.whole);
  const PackEntry& entry = *item.streamed;
  const std::uint64_t limit = pack_file_size_limit(entry.kind);
  return writer.add_streamed(entry.path, item.source, kDeflateLevel, limit, [&] {
    return check_file_size_limit(entry.path, entry.kind, limit + 1).error();
  });
}

// Every rule a file's path, size and (for an SVG) content must pass; the
// writer checks each file again as it reads it, since the folder may change.
Result<void> check_pack_file(const WalkedFile& file) {
  const PackEntry checked = TRY(check_pack_entry_path(file.relative));
  TRY_VOID(check_file_size_limit(checked.path, checked.kind, file.size));
  if (checked.kind != PackFileKind::VectorImage) return {};
  const std::string bytes = TRY(read_whole_file(file.path));
  TRY_VOID(check_file_size_limit(checked.path, checked.kind, bytes.size()));
  return check_svg_is_static(checked.path, bytes);
}

// The archive in `file`, finished; answers the number of entries.
Result<std::uint64_t> write_archive(const fs::path& file, const std::vector<WalkedFile>& files,
                                    const PackManifest& manifest, const Clock& clock) {
  ZipWriter writer = TRY(ZipWriter::create(file, clock.now()));
  TRY_VOID(writer.add(deflate_entry("manifest.json", serialize_pack_manifest_pretty(manifest), kDeflateLevel)));
  std::uint64_t count = 1;
  TRY_VOID(make_and_consume_in_order<ExportItem>(
      files.size(), [&](std::size_t index) { return pack_file_entry(files[index]); },
      [&](ExportItem& item) -> Result<void> {
        TRY_VOID(write_item(writer, item));
        ++count;
        return {};
      }));
  TRY_VOID(writer.finish());
  return count;
}

// An archive written into the folder it is made from would be met by the
// walk of its own export and of every later one. The folder is judged as the
// writes will reach it: the part that exists resolved on disk (links, and ".."
// after a link), then what is still to be made, where ".." steps back out of
// a folder the export creates ("not-made/.." leads to where it started).
bool destination_lies_in(const fs::path& pack_folder, const fs::path& destination) {
  std::error_code error;
  const fs::path absolute = fs::absolute(destination, error);
  if (error) return false;
  fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
  if (error) folder = absolute.parent_path().lexically_normal();
  while (!fs::exists(folder, error) && folder.has_relative_path()) folder = folder.parent_path();
  return ensure_path_within_root(pack_folder, folder);
}

AppError inside_pack_folder_error() {
  return with_error_hint(
      new_app_error(ErrorCode::SafetyViolation, "A pack cannot be exported into its own folder."),
      "Choose a folder outside the pack's folder, then export again.");
}

std::uint64_t file_size_or_zero(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

}  // namespace

void write_export_result_json(JsonWriter& writer, const ExportResult& result) {
  writer.begin_object();
  writer.member("packId", result.pack_id);
  writer.member("packName", result.pack_name);
  writer.member("fileName", result.file_name);
  writer.member("fileCount", result.file_count);
  writer.member("sizeBytes", result.size_bytes);
  writer.member("sizeDisplay", result.size_display);
  writer.member("message", result.message);
  writer.end_object();
}

Result<ExportedArchive> export_pack_archive(const fs::path& pack_folder, const PackManifest& manifest,
                                            const fs::path& destination, const Clock& clock, const FileSync& sync) {
  const ValidationReport report = validate_manifest(manifest, inventory_pack_folder(pack_folder), clock);
  if (!report.valid) {
    const std::string reason = report.errors.empty() ? "its manifest is not valid" : report.errors.front().message;
    return fail(with_error_hint(new_app_error(ErrorCode::ManifestInvalid,
                                              fmt::format("\"{}\" could not be exported: {}", manifest.name, reason)),
                                "Fix the problems listed in the validation report, then export again."));
  }
  if (destination_lies_in(pack_folder, destination)) return fail(inside_pack_folder_error());
  // Every rule is checked before anything is written, and the archive is made
  // beside the destination and renamed over it only when complete: an archive
  // exported there before is never lost to one that cannot be made, or to a
  // write cut off part way.
  const std::vector<WalkedFile> files = walk_pack_folder(pack_folder);
  for (const WalkedFile& file : files) TRY_VOID(check_pack_file(file));

  if (destination.has_parent_path()) TRY_VOID(create_folder_tree(destination.parent_path()));
  // The archive has no name until it is complete, so an export cut off
  // leaves nothing; what exports killed before left (by an earlier version,
  // on a file system without unnamed files, or in the instant of replacing
  // an earlier archive) goes now, unless an export still writes it.
  StagedFile::remove_abandoned_copies(destination);
  StagedFile staged = TRY(StagedFile::create_unnamed(destination, sync));
  const std::uint64_t count = TRY(write_archive(staged.path(), files, manifest, clock));
  TRY_VOID(staged.commit());
  return ExportedArchive{count, file_size_or_zero(destination)};
}

Result<std::optional<fs::path>> ask_export_destination(DialogService& dialogs, std::string default_name) {
  const DialogAnswer answer = dialogs.save_file(SaveFileRequest{
      .title = "Export pack",
      .default_name = std::move(default_name),
      .filters = {DialogFilter{"Lume Kit", {"lumekit"}}},
  });
  if (answer.outcome == DialogOutcome::Cancelled) return std::optional<fs::path>();
  if (answer.outcome == DialogOutcome::NotLocalPath) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That location could not be written to."),
                                  answer.description));
  }
  return std::optional<fs::path>(answer.path);
}

ExportResult build_export_result(AppLogger& logger, std::string pack_id, const PackManifest& manifest,
                                 std::string file_name, const ExportedArchive& archive) {
  ExportResult result;
  result.pack_id = std::move(pack_id);
  result.pack_name = manifest.name;
  result.size_display = format_byte_size(archive.size_bytes);
  result.message = fmt::format("\"{}\" was exported as {} ({}).", manifest.name, file_name, result.size_display);
  result.file_name = std::move(file_name);
  result.file_count = archive.file_count;
  result.size_bytes = archive.size_bytes;
  log_info(logger, LogScope::Export, result.message);
  return result;
}

std::string default_export_file_name(const PackManifest& manifest) {
  return fmt::format("{}-{}.lumekit", manifest.id, manifest.version);
}

std::string export_file_name(const fs::path& destination, const std::string& default_name) {
  const std::string name = destination.filename().string();
  return name.empty() ? default_name : decode_utf8_lossy(name);
}

Result<std::optional<ExportResult>> pack_export(AppState& state, DialogService& dialogs, const std::string& pack_id) {
  const PackRecord first = TRY(load_pack_by_id(state.db, pack_id));
  const std::string default_name = default_export_file_name(first.manifest);
  const std::optional<fs::path> destination = TRY(ask_export_destination(dialogs, default_name));
  if (!destination) return std::optional<ExportResult>();
  // The pack may have changed or gone while the dialog was open.
  const PackRecord pack = TRY(load_pack_by_id(state.db, pack_id));
  if (!pack.install_dir) {
    return fail(new_app_error(ErrorCode::NotFound, fmt::format("\"{}\" cannot be exported because its files are not on disk.",
                                                               pack.manifest.name)));
  }
  const ExportedArchive archive =
      TRY(export_pack_archive(*pack.install_dir, pack.manifest, *destination, *state.clock, *state.file_sync));
  ExportResult result = build_export_result(state.logger, pack.id, pack.manifest,
                                            export_file_name(*destination, default_name), archive);
  return std::optional<ExportResult>(std::move(result));
}

}  // namespace tamber
