/*
 * Takes one chosen archive file through to a registered pack, each stage handing its error
 * straight back through TRY so that later stages never run. Cleaning up rests on two destructors:
 * the extraction folder deletes its temporary tree, and the placed pack puts an earlier copy back
 * unless keep() was called. The new copy therefore goes into place first, is registered second,
 * and only then is the earlier copy given up. The database lock is taken inside the small helpers,
 * not held across extraction or placement. A separate start-up pass compares leftover copies with
 * the catalogue when a process stopped between those steps.
 */
#include "archive/pack_import.h"

#include <fmt/format.h>

#include "archive/archive_limits.h"
#include "core/read_file.h"
#include "archive/pack_extraction.h"
#include "archive/pack_placement.h"
#include "archive/zip_reader.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "catalogue/report_store.h"
#include "core/byte_size.h"
#include "core/create_folder.h"
#include "json/record.h"
#include "logging/app_logger.h"
#include "manifest/validate/field_rules.h"
#include "manifest/validate/manifest_text.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "state/app_state.h"

namespace fs = std::filesystem;

namespace tamber {
namespace {

// A fresh folder under `temp`, removed with everything in it when the import
// ends, whichever way; after a successful move into place there is nothing left.
class ExtractionFolder {
 public:
  static Result<ExtractionFolder> create(const fs::path& temp, IdSource& ids) {
    // The object exists before the folder does, so if creating the tree fails part way, its
    // destructor still removes what was made at this path.
    ExtractionFolder folder(temp / fmt::format("import-{}", ids.new_id()));
    TRY_VOID(create_folder_tree(folder.path_));
    return folder;
  }
  // Emptying the other path leaves one owner; otherwise the moved-from object's destructor would
  // delete the folder while the import still uses it.
  ExtractionFolder(ExtractionFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ExtractionFolder& operator=(ExtractionFolder&&) = delete;
  ~ExtractionFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit ExtractionFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

Result<void> check_archive_file(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) {
    return fail(with_error_detail(new_app_error(ErrorCode::NotFound, "That file could not be opened."), error.message()));
  }
  // A file of exactly the limit passes; the size is compared before the archive is opened or
  // parsed.
  if (size > kMaxArchiveFileBytes) {
    return fail(new_app_error(ErrorCode::SafetyViolation,
                              fmt::format("This pack is {} but the import limit is {}.", format_byte_size(size),
                                          format_byte_size(kMaxArchiveFileBytes))));
  }
  if (size == 0) return fail(new_app_error(ErrorCode::Archive, "That file is empty."));
  return {};
}

Result<ZipArchive> open_archive(const fs::path& file) {
  auto source = open_file_source(file);
  if (!source) return fail(app_error_from_io(FileErrorKind::Other, source.error().text));
  auto archive = ZipArchive::open(std::move(*source));
  if (!archive) return fail(app_error_from_zip(archive.error()));
  return std::move(*archive);
}

// Only the first error's message goes into the text, while the hint counts them all: one error
// gives "1 problem found in total.", three give "3 problems found in total."
AppError invalid_manifest_error(const PackManifest& manifest, const ValidationReport& report) {
  const std::string reason = report.errors.empty() ? "its manifest is not valid" : report.errors.front().message;
  const std::size_t count = report.errors.size();
  return with_error_hint(
      new_app_error(ErrorCode::ManifestInvalid,
                    fmt::format("\"{}\" could not be imported: {} Nothing was added to your library.", manifest.name,
                                reason)),
      fmt::format("{} problem{} found in total.", count, count == 1 ? "" : "s"));
}

AppError id_taken_error(const PackManifest& manifest, bool created) {
  return with_error_hint(
      new_app_error(ErrorCode::Conflict,
                    fmt::format("\"{}\" could not be imported: the id \"{}\" already belongs to {} in your library.",
                                manifest.name, manifest.id,
                                created ? "one of your creator projects" : "a pack that comes with Tamber")),
      "Give the pack another id, then import it again.");
}

// A creator project keeps its id even while its catalogue entry is gone (the
// entry was removed from the library, or a creation was cut short).
Result<bool> creator_project_holds(AppState& state, std::string_view pack_id) {
  // The lock lasts until the function returns, covering both the prepare and the step; a row found
  // means the id is held.
  auto db = state.db.lock();
  auto statement = TRY(db->prepare("SELECT 1 FROM created_projects WHERE id = ?1"));
  statement.bind_all(pack_id);
  return statement.step();
}

// An archive must not take over a bundled or created pack's row (its badges,
// ratings or creator project) by naming the same id.
Result<void> check_id_is_free(AppState& state, const PackManifest& manifest) {
  auto existing = load_pack_by_id(state.db, manifest.id);
  // Not found is the good case here. Any other load error stops the import, since a catalogue that
  // cannot be read cannot show that the id is free.
  if (!existing && existing.error().code != ErrorCode::NotFound) return fail(existing.error());
  if (existing && existing->origin == PackOrigin::Bundled) return fail(id_taken_error(manifest, false));
  // An id held by an imported pack gets through, which is how a pack is replaced by a newer
  // archive. The project table is asked only when the row itself does not already say Created.
  if ((existing && existing->origin == PackOrigin::Created) || TRY(creator_project_holds(state, manifest.id))) {
    return fail(id_taken_error(manifest, true));
  }
  return {};
}

PackListing imported_listing(const PackManifest& manifest, std::string now, std::uint64_t size_bytes) {
  PackListing listing;
  listing.categories = manifest.tags;
  // This copy has to come before the move on the next line, which gives the string away; both
  // dates thus hold the same timestamp.
  listing.published_at = now;
  listing.updated_at = std::move(now);
  listing.size_bytes = size_bytes;
  return listing;
}

// The creator and the pack rows, which name the copy at `place`.
Result<void> register_pack(AppState& state, const PackManifest& manifest, const fs::path& place,
                           const ValidationReport& report, std::uint64_t size_bytes) {
  const PackListing listing = imported_listing(manifest, current_timestamp(*state.clock), size_bytes);
  const CreatorSummary creator = creator_to_register(manifest.author, current_timestamp(*state.clock));
  // One lock spans both writes, so no other holder of it sees the creator without the pack in
  // between.
  auto db = state.db.lock();
  TRY_VOID(upsert_creator(*db, creator));
  const ValidationState validation_state =
      report.warnings.empty() ? ValidationState::Valid : ValidationState::ValidWithWarnings;
  return upsert_pack(*db, manifest, listing, PackOrigin::Imported, place, validation_state);
}

}  // namespace

void write_import_result_json(JsonWriter& writer, const ImportResult& result) {
  writer.begin_object();
  writer.member("packId", result.pack_id);
  writer.member("packName", result.pack_name);
  writer.member("version", result.version);
  writer.member("replacedExisting", result.replaced_existing);
  writer.member("fileCount", result.file_count);
  writer.member("sizeDisplay", result.size_display);
  writer.key("validation");
  JsonCodec<ValidationReport>::write(writer, result.validation);
  writer.member("message", result.message);
  writer.end_object();
}

Result<PackManifest> read_manifest_file(const fs::path& folder) {
  const std::string bytes = TRY(read_whole_file(folder / "manifest.json"));
  return parse_manifest_text(bytes);
}

Result<ImportResult> import_pack_archive(AppState& state, const fs::path& archive_file, PlacementObserver observer) {
  TRY_VOID(check_archive_file(archive_file));
  const ZipArchive archive = TRY(open_archive(archive_file));
  // A refused archive returns here, before any folder under temp has been made.
  const std::vector<ImportEntry> entries = TRY(check_archive_entries(archive));
  log_info(state.logger, LogScope::Import, fmt::format("Inspected an archive with {} entries.", entries.size()));

  ExtractionFolder folder = TRY(ExtractionFolder::create(state.paths.temp, *state.ids));
  TRY_VOID(extract_pack_archive(archive, entries, folder.path(), *state.file_sync));
  const PackManifest manifest = TRY(read_manifest_file(folder.path()));
  // The id is checked by itself before it becomes a folder name below the imported packs; a
  // refusal here returns its own error instead of the report's summary.
  TRY_VOID(check_slug("id", manifest.id));
  const PackInventory inventory = inventory_pack_folder(folder.path());
  const ValidationReport report = validate_manifest(manifest, inventory, *state.clock);
  if (!report.valid) {
    const AppError error = invalid_manifest_error(manifest, report);
    log_app_error(state.logger, LogScope::Import, error);
    return fail(error);
  }
  // Asked before placement, so a conflict leaves the imported-packs folder untouched.
  TRY_VOID(check_id_is_free(state, manifest));

  const fs::path place = state.paths.imported / manifest.id;
  PlacedPack placed =
      TRY(place_pack_folder(folder.path(), place, *state.ids, std::move(observer), *state.file_sync));
  // Uses the inventory taken before placement, because the extracted folder may have been renamed
  // away by now.
  const std::uint64_t size_bytes = inventory_total_size(inventory);
  // Until the catalogue names the new copy, a failure brings the earlier one back.
  TRY_VOID(register_pack(state, manifest, place, report, size_bytes));
  // Must follow registration: this deletes the set-aside copy, after which the destructor has
  // nothing to put back.
  placed.keep();
  TRY_VOID(store_validation_report(state, manifest.id, ValidationSubject::Import, report));

  // Fixed when the placement was made, so it survives keep(). It tells whether something stood at
  // the pack's place on disk, not whether the catalogue had a row.
  const bool replaced_existing = placed.replaced();
  std::string message = replaced_existing
                            ? fmt::format("\"{}\" {} replaced the copy already in your library.", manifest.name, manifest.version)
                            : fmt::format("\"{}\" {} was added to your library.", manifest.name, manifest.version);
  log_info(state.logger, LogScope::Import, message);
  return ImportResult{manifest.id,   manifest.name,           manifest.version, replaced_existing,
                      entries.size(), format_byte_size(size_bytes), report,           std::move(message)};
}

// Must run before any import is under way, as settling deletes every incoming folder and moves
// set-aside copies, including those a running import would still need.
std::vector<std::string> settle_interrupted_imports(AppState& state) {
  // A pack the catalogue does not hold is a plain answer; a catalogue that
  // cannot be read is none.
  const auto describes = [&state](const std::string& pack_id, const fs::path& folder) -> Result<bool> {
    const Result<PackRecord> record = load_pack_by_id(state.db, pack_id);
    if (!record && record.error().code != ErrorCode::NotFound) return fail(record.error());
    const Result<PackManifest> manifest = read_manifest_file(folder);
    // Whole manifests are compared, and an unreadable one counts as no match. Say 1.0 is set aside
    // and 1.1 stands in place: if the catalogue holds 1.0, only the earlier copy matches and it is
    // put back; if it holds 1.1, the earlier copy is deleted.
    return record && manifest && record->manifest == *manifest;
  };
  SettledPackFolders settled = settle_set_aside_pack_folders(state.paths.imported, describes);
  for (const auto& [id, error] : settled.undecided) {
    write_log_entry(state.logger, LogLevel::Warn, LogScope::Import,
                    fmt::format("An import of \"{}\" was cut short, and the catalogue could not be read to tell which "
                                "copy of the pack it names; both are kept until the next start.",
                                id),
                    format_optional_detail(error));
  }
  return std::move(settled.brought_back);
}

Result<std::optional<ImportResult>> pack_import(AppState& state, DialogService& dialogs) {
  const DialogAnswer answer = dialogs.open_file(OpenFileRequest{
      .title = "Import a Lume Kit",
      .filters = {DialogFilter{"Lume Kit", {"lumekit"}}},
  });
  // Cancelling is a success holding no result, so callers can tell it from a failed import.
  if (answer.outcome == DialogOutcome::Cancelled) return std::optional<ImportResult>();
  if (answer.outcome == DialogOutcome::NotLocalPath) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That file could not be opened."),
                                  answer.description));
  }
  ImportResult result = TRY(import_pack_archive(state, answer.path));
  return std::optional<ImportResult>(std::move(result));
}

}  // namespace tamber
