#include "creator/project_save.h"

#include <fmt/format.h>

#include "catalogue/report_store.h"
#include "core/create_folder.h"
#include "core/read_file.h"
#include "core/staged_file.h"
#include "core/write_if_changed.h"
#include "creator/creator_project.h"
#include "creator/created_pack_registration.h"
#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The texts that will be stored must read back as the manifest that was sent:
// a value the writer cannot express (a float that has no finite 32-bit form,
// text the reader refuses) would otherwise be saved once and then make the
// project unreadable for good.
Result<std::string> storable_manifest_json(const PackManifest& manifest) {
  std::string compact = serialize_pack_manifest(manifest);
  const auto compact_back = parse_pack_manifest(compact);
  const auto pretty_back = parse_pack_manifest(serialize_pack_manifest_pretty(manifest));
  const JsonRead<PackManifest>& failed = !compact_back ? compact_back : pretty_back;
  if (!failed) return fail(manifest_json_error(failed.error().description));
  if (*compact_back != manifest || *pretty_back != manifest) {
    return fail(manifest_json_error("the manifest does not read back as it was saved"));
  }
  return compact;
}

// A project whose id the catalogue holds for a bundled or imported pack (left
// by an older version, or by a creation cut short) must not write that pack's
// reports or validation state: it is refused before anything is written.
Result<void> check_pack_id_is_ours(AppState& state, std::string_view pack_id) {
  auto db = state.db.lock();
  return check_pack_id_is_the_projects(*db, pack_id);
}

constexpr std::string_view kManifestFileName = "manifest.json";

// The staged copies of `file` a save left beside it.
std::vector<fs::path> staged_copies_of(const fs::path& file) {
  std::vector<fs::path> copies;
  std::error_code error;
  for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
    std::error_code status_error;
    if (entry->is_regular_file(status_error) && StagedFile::is_staged_copy_of(entry->path(), file)) {
      copies.push_back(entry->path());
    }
  }
  return copies;
}

// What the project's row says of a waiting manifest.
enum class SavedInRow {
  Yes,      // its save was committed and only the rename into place is missing
  No,       // the save was cut short before it was recorded
  Unknown,  // the file or the row could not be read: a later start may tell
};

SavedInRow saved_in_row(AppState& state, const std::string& project_id, const fs::path& file) {
  const Result<std::string> text = read_whole_file(file, *state.file_reads);
  if (!text) return SavedInRow::Unknown;
  // A save writes the whole file before it records it: one cut off while it
  // was written does not read, and was never recorded.
  const auto manifest = parse_pack_manifest(*text);
  if (!manifest) return SavedInRow::No;
  auto db = state.db.lock();
  auto statement = db->prepare("SELECT manifest_json FROM created_projects WHERE id = ?1");
  if (!statement) return SavedInRow::Unknown;
  statement->bind_all(project_id);
  const Result<bool> row = statement->step();
  if (!row) return SavedInRow::Unknown;
  if (!*row) return SavedInRow::No;
  const Result<std::string> stored = statement->column_text(0);
  if (!stored) return SavedInRow::Unknown;
  return *stored == serialize_pack_manifest(*manifest) ? SavedInRow::Yes : SavedInRow::No;
}

}  // namespace

Result<CreatorProject> save_creator_project(AppState& state, std::string_view project_id, const PackManifest& manifest) {
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  if (manifest.id != project.manifest.id) {
    return fail(with_error_hint(
        new_app_error(ErrorCode::Conflict, "A pack's id cannot be changed after it is created."),
        "Create a new project if you need a different id."));
  }
  const std::string manifest_json = TRY(storable_manifest_json(manifest));
  TRY_VOID(check_pack_id_is_ours(state, manifest.id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  TRY_VOID(create_folder_tree(folder));

  // The file, the project's row and its catalogue entry change together: the
  // new file waits beside the old one until the rows are committed, and is
  // renamed into place after. A start finishes or drops a file left waiting
  // (settle_interrupted_creator_saves).
  const fs::path file = folder / kManifestFileName;
  const std::string pretty = serialize_pack_manifest_pretty(manifest);
  std::optional<StagedFile> staged;
  if (!file_holds_exactly(file, pretty)) {
    staged.emplace(TRY(StagedFile::create(file, *state.file_sync)));
    TRY_VOID(staged->write(pretty));
    TRY_VOID(staged->sync());
  }
  // The folder as it will be once the new file is in place: a copy waiting
  // beside manifest.json is none of the pack's files.
  PackInventory inventory = inventory_pack_folder(folder);
  std::erase_if(inventory, [&file](const auto& item) {
    return item.first.find('/') == std::string::npos && StagedFile::is_staged_copy_of(item.first, file);
  });
  inventory[std::string(kManifestFileName)] = pretty.size();
  const ValidationReport report = validate_manifest(manifest, inventory, *state.clock);
  {
    auto db = state.db.lock();
    auto transaction = TRY(db->begin());
    TRY_VOID(insert_validation_report(*db, *state.ids, *state.clock, manifest.id, ValidationSubject::CreatorSave,
                                      report));
    auto statement =
        TRY(db->prepare("UPDATE created_projects SET name = ?1, manifest_json = ?2, updated_at = ?3 WHERE id = ?4"));
    statement.bind_all(manifest.name, manifest_json, current_timestamp(*state.clock), project_id);
    TRY_VOID(statement.run());
    TRY_VOID(write_created_pack_rows(*db, *state.clock, manifest, folder, inventory));
    TRY_VOID(transaction.commit());
  }
  // Replaces one name in a folder that already holds the staged file's own:
  // nothing short of a failing disk stops it. Should it fail, the rows are
  // already committed, so the new file stays waiting for the next start to
  // put it in place.
  if (staged) TRY_VOID(staged->commit(OnFailedCommit::Keep));
  return load_creator_project(state, project_id);
}

std::vector<std::string> settle_interrupted_creator_saves(AppState& state) {
  std::vector<std::string> finished;
  std::error_code error;
  for (fs::directory_iterator project(state.paths.created, error), end; !error && project != end;
       project.increment(error)) {
    std::error_code status_error;
    if (!project->is_directory(status_error) || project->is_symlink(status_error)) continue;
    const fs::path file = project->path() / kManifestFileName;
    for (const fs::path& waiting : staged_copies_of(file)) {
      switch (saved_in_row(state, project->path().filename().string(), waiting)) {
        case SavedInRow::Yes: {
          // Flushed again and its folder after it, as the save would have. One
          // that cannot be put in place now stays for a later start: the row
          // already holds it.
          auto resumed = StagedFile::resume(waiting, file, *state.file_sync);
          if (resumed && resumed->commit(OnFailedCommit::Keep)) finished.push_back(project->path().filename().string());
          break;
        }
        case SavedInRow::No: {
          std::error_code ignored;
          fs::remove(waiting, ignored);
          break;
        }
        case SavedInRow::Unknown: break;
      }
    }
  }
  return finished;
}

bool is_waiting_creator_save(const fs::path& created, const fs::path& file) {
  const fs::path project = file.parent_path();
  return project.parent_path() == created && StagedFile::is_staged_copy_of(file, project / kManifestFileName);
}

Result<ValidationReport> validate_creator_project(AppState& state, std::string_view project_id) {
  const CreatorProject project = TRY(load_creator_project(state, project_id));
  TRY_VOID(check_pack_id_is_ours(state, project.manifest.id));
  const fs::path folder = TRY(project_folder(state.paths, project_id));
  ValidationReport report = validate_manifest(project.manifest, inventory_pack_folder(folder), *state.clock);
  TRY_VOID(store_validation_report(state, project.manifest.id, ValidationSubject::CreatorValidate, report));
  return report;
}

}  // namespace tamber
