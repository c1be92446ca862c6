#include "creator/new_project.h"

#include <fmt/format.h>

#include "catalogue/report_store.h"
#include "core/create_folder.h"
#include "core/utf8_text.h"
#include "core/replace_file.h"
#include "creator/creator_project.h"
#include "creator/created_pack_registration.h"
#include "json/writer.h"
#include "logging/app_logger.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/field_rules.h"
#include "manifest/validate/manifest_text.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxIdCharacters = 64;
// How many suffixed ids are tried before a clash is reported; one random
// suffix almost never clashes, so this bound only matters for a broken source.
constexpr int kSuffixAttempts = 8;

bool is_ascii_alphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void write_starter_artwork(JsonWriter& writer) {
  writer.begin_object();
  writer.member("angle", 135.0F);
  writer.key("stops");
  writer.begin_array();
  writer.begin_object();
  writer.member("color", "#0A0B0F");
  writer.member("at", 0.0F);
  writer.end_object();
  writer.begin_object();
  writer.member("color", "#20233A");
  writer.member("at", 1.0F);
  writer.end_object();
  writer.end_array();
  writer.member("pattern", "grid");
  writer.key("accents");
  writer.begin_array();
  writer.string("#8B5CF6");
  writer.end_array();
  writer.member("intensity", 0.45F);
  writer.member("vignette", 0.4F);
  writer.member("seed", std::uint32_t{1});
  writer.end_object();
}

std::string starter_manifest_text(const std::string& id, std::string_view name) {
  std::string text;
  JsonWriter writer(text);
  writer.begin_object();
  writer.member("schemaVersion", std::uint32_t{1});
  writer.member("id", id);
  writer.member("name", name);
  writer.member("version", "0.1.0");
  writer.member("description", "A new pack. Describe the aesthetic you are building here.");
  writer.key("author");
  writer.begin_object();
  writer.member("id", "local-creator");
  writer.member("name", "You");
  writer.end_object();
  writer.member("license", "All rights reserved");
  writer.key("supportedPlatforms");
  writer.begin_array();
  writer.string("windows");
  writer.end_array();
  writer.key("tags");
  writer.begin_array();
  writer.end_array();
  writer.member("minimumAppVersion", "0.1.0");
  writer.key("artwork");
  write_starter_artwork(writer);
  writer.key("previewScenes");
  writer.begin_array();
  writer.begin_object();
  writer.member("id", "main-desktop");
  writer.member("name", "Main Desktop");
  writer.end_object();
  writer.end_array();
  writer.key("permissions");
  writer.begin_array();
  writer.string("wallpaper");
  writer.end_array();
  writer.key("components");
  writer.begin_array();
  writer.begin_object();
  writer.member("id", "main-wallpaper");
  writer.member("type", "wallpaper");
  writer.member("platform", "windows");
  writer.member("target", "desktop");
  writer.member("label", "Wallpaper");
  writer.key("artwork");
  write_starter_artwork(writer);
  writer.end_object();
  writer.end_array();
  writer.end_object();
  return text;
}

// Whether a new project may take the id: no entry of that name in
// packs/created, no project row and no catalogue pack of any origin has it,
// so a project never takes over another pack's entry, folder or files.
Result<bool> id_is_free(AppState& state, const std::string& id) {
  std::error_code error;
  if (fs::exists(state.paths.created / id, error) || error) return false;
  auto db = state.db.lock();
  auto statement = TRY(db->prepare("SELECT 1 FROM created_projects WHERE id = ?1"));
  statement.bind_all(id);
  if (TRY(statement.step())) return false;
  const bool in_catalogue = TRY(catalogue_has_pack(*db, id));
  return !in_catalogue;
}

Result<std::string> free_project_id(AppState& state, std::string_view name) {
  const std::string base = project_id_from_name(name, *state.ids);
  if (TRY(id_is_free(state, base))) return base;
  for (int attempt = 0; attempt < kSuffixAttempts; ++attempt) {
    std::string candidate = fmt::format("{}-{}", base, state.ids->new_id().substr(0, 6));
    // A suffixed id that breaks the id rule is reported by the caller's check.
    if (candidate.size() > kMaxIdCharacters || TRY(id_is_free(state, candidate))) return candidate;
  }
  return fail(with_error_hint(
      new_app_error(ErrorCode::Conflict, fmt::format("No free pack id could be found for \"{}\".", name)),
      "Give the project another name."));
}

Result<void> insert_project_row(Database& db, const std::string& id, std::string_view name, const std::string& now,
                                const PackManifest& manifest, const fs::path& folder) {
  const std::string manifest_json = serialize_pack_manifest(manifest);
  auto statement = TRY(db.prepare(
      "INSERT INTO created_projects (id, name, created_at, updated_at, manifest_json, directory) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  statement.bind_all(id, name, now, now, manifest_json, decode_utf8_lossy(folder.string()));
  return statement.run();
}

}  // namespace

std::string project_id_from_name(std::string_view name, IdSource& ids) {
  std::string id;
  bool separator_pending = false;
  for (const char c : name) {
    if (is_ascii_alphanumeric(c)) {
      if (separator_pending && !id.empty()) id.push_back('-');
      separator_pending = false;
      id.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    } else {
      // Every other byte, each byte of a character outside ASCII included, separates.
      separator_pending = true;
    }
  }
  if (id.empty()) return fmt::format("pack-{}", ids.new_id().substr(0, 8));
  return id.substr(0, kMaxIdCharacters);
}

Result<PackManifest> starter_manifest(const std::string& id, std::string_view name) {
  return parse_manifest_text(starter_manifest_text(id, name));
}

Result<CreatorProject> create_creator_project(AppState& state, std::string_view name) {
  TRY_VOID(check_text_field("name", name, kProjectNameLimit));
  const std::string trimmed(trim_white_space(name));
  const std::string id = TRY(free_project_id(state, name));
  TRY_VOID(check_slug("id", id));

  const fs::path folder = state.paths.created / id;
  TRY_VOID(create_folder_tree(folder));
  const PackManifest manifest = TRY(starter_manifest(id, trimmed));
  TRY(replace_file_if_changed(folder / "manifest.json", serialize_pack_manifest_pretty(manifest),
                              creator_scratch_folder(state.paths)));
  const std::string now = current_timestamp(*state.clock);
  // The project comes with the report of its first manifest, stored as a save
  // stores it, so what reads the stored report (the editor's badge, its Export
  // tab) can tell at once that the new pack may be exported.
  const ValidationReport report = validate_manifest(manifest, inventory_pack_folder(folder), *state.clock);
  {
    auto db = state.db.lock();
    auto transaction = TRY(db->begin());
    TRY_VOID(insert_project_row(*db, id, trimmed, now, manifest, folder));
    TRY_VOID(insert_validation_report(*db, *state.ids, *state.clock, id, ValidationSubject::CreatorSave, report));
    TRY_VOID(transaction.commit());
  }
  log_info(state.logger, LogScope::Creator, fmt::format("Created the project \"{}\".", trimmed));
  TRY_VOID(register_created_pack(state, manifest, folder));
  return load_creator_project(state, id);
}

}  // namespace tamber
