#include "archive/pack_export.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "core/read_file.h"
#include "archive/ordered_work.h"
#include "archive/zip_writer.h"
#include "catalogue/pack_record.h"
#include "core/byte_size.h"
#include "core/open_folder.h"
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

// The archive in `file`, finished; answers the number of entries. Written
// through the staged file's descriptor, which no change of path can redirect.
Result<std::uint64_t> write_archive(const StagedFile& file, const fs::path& destination,
                                    const std::vector<WalkedFile>& files, const PackManifest& manifest,
                                    const Clock& clock) {
  ZipWriter writer = TRY(ZipWriter::create(file.descriptor(), destination, clock.now()));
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

AppError inside_pack_folder_error() {
  return with_error_hint(
      new_app_error(ErrorCode::SafetyViolation, "A pack cannot be exported into its own folder."),
      "Choose a folder outside the pack's folder, then export again.");
}

AppError inside_data_folder_error() {
  return with_error_hint(
      new_app_error(ErrorCode::SafetyViolation, "A pack cannot be exported into Tamber's own folder."),
      "Choose a folder outside Tamber's application-data folder, then export again.");
}

// An archive written into the folder it is made from would be met by the
// walk of its own export and of every later one; one written into the data
// folder could replace the database or any file Tamber keeps (its downloads
// folder is meant for exports). The folder is judged as reached, not as its
// path reads.
Result<void> check_export_folder(int folder_fd, const fs::path& pack_folder, const OwnFolders& own_folders) {
  if (TRY(folder_lies_within_root(folder_fd, pack_folder))) return fail(inside_pack_folder_error());
  if (TRY(chosen_writes_in(folder_fd, own_folders)) == ChosenWrites::Refused) return fail(inside_data_folder_error());
  return {};
}

// The last component, which names the archive in its folder.
Result<std::string> archive_name(const fs::path& destination) {
  std::string name = destination.filename().string();
  if (name.empty() || name == "." || name == "..") {
    return fail(app_error_from_io(std::make_error_code(std::errc::is_a_directory), destination.string()));
  }
  return name;
}

std::uint64_t file_size_or_zero(const OpenFolder& folder, const std::string& name) {
  struct stat status {};
  return ::fstatat(folder.fd(), name.c_str(), &status, 0) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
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
                                            const fs::path& destination, const OwnFolders& own_folders,
                                            const Clock& clock, const FileSync& sync) {
  const ValidationReport report = validate_manifest(manifest, inventory_pack_folder(pack_folder), clock);
  if (!report.valid) {
    const std::string reason = report.errors.empty() ? "its manifest is not valid" : report.errors.front().message;
    return fail(with_error_hint(new_app_error(ErrorCode::ManifestInvalid,
                                              fmt::format("\"{}\" could not be exported: {}", manifest.name, reason)),
                                "Fix the problems listed in the validation report, then export again."));
  }
  const std::string name = TRY(archive_name(destination));
  // Every rule is checked before anything is written, and the archive is made
  // beside the destination and renamed over it only when complete: an archive
  // exported there before is never lost to one that cannot be made, or to a
  // write cut off part way.
  const std::vector<WalkedFile> files = walk_pack_folder(pack_folder);
  for (const WalkedFile& file : files) TRY_VOID(check_pack_file(file));

  // The folder is opened as the kernel resolves the path, missing parts made
  // once the folder they go in has passed the check, and the archive is made
  // and named through that same opened folder: what was checked is where it
  // lands. A refused or failed export removes the folders it made.
  const auto check = [&](int folder_fd) { return check_export_folder(folder_fd, pack_folder, own_folders); };
  OpenFolder folder = TRY(OpenFolder::open(destination.parent_path(), MissingFolders::Make, check));
  TRY_VOID(check(folder.fd()));
  // The archive has no name until it is complete, so an export cut off
  // leaves nothing; what exports killed before left (by an earlier version,
  // on a file system without unnamed files, or in the instant of replacing
  // an earlier archive) goes now, unless an export still writes it; they are
  // looked for in the opened folder, through its entry under /proc.
  StagedFile::remove_abandoned_copies(folder.proc_path() / name);
  StagedFile staged = TRY(StagedFile::create_unnamed_in(folder, name, sync));
  const std::uint64_t count = TRY(write_archive(staged, destination, files, manifest, clock));
  TRY_VOID(staged.commit());
  folder.keep_made_folders();
  return ExportedArchive{count, file_size_or_zero(folder, name)};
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
      TRY(export_pack_archive(*pack.install_dir, pack.manifest, *destination, state.own_folders, *state.clock,
                              *state.file_sync));
  ExportResult result = build_export_result(state.logger, pack.id, pack.manifest,
                                            export_file_name(*destination, default_name), archive);
  return std::optional<ExportResult>(std::move(result));
}

}  // namespace tamber
