/*
 * Lists, imports and removes the asset files in a creator project's folder. An import asks for a
 * file through the dialog, turns its name into a plain slug, and checks path, kind, size and, for
 * SVG, content before anything is written into the project. Listing walks the folder on disk and
 * takes the sizes from the pack inventory. Each operation first resolves the project id to its
 * folder, and paths inside a project are handled in the normal form of normalize_pack_path. The
 * disk itself is the record of what a project holds; no list is kept here.
 */
#include "creator/creator_assets.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/byte_size.h"
#include "core/create_folder.h"
#include "core/read_file.h"
#include "core/replace_file.h"
#include "core/utf.h"
#include "core/utf8_text.h"
#include "creator/asset_categories.h"
#include "creator/creator_project.h"
#include "logging/app_logger.h"
#include "safety/pack_inventory.h"
#include "safety/pack_path.h"
#include "safety/path_within_root.h"
#include "safety/svg_rule.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Slugs are pure ASCII, so cutting at this many bytes cannot split a character.
constexpr std::size_t kMaxSlugCharacters = 48;

constexpr auto kCreatorAssetFields = json_fields<CreatorAsset>({
    json_field<&CreatorAsset::relative_path>("relativePath", Presence::Required),
    json_field<&CreatorAsset::file_name>("fileName", Presence::Required),
    json_field<&CreatorAsset::kind>("kind", Presence::Required),
    json_field<&CreatorAsset::size_bytes>("sizeBytes", Presence::Required),
    json_field<&CreatorAsset::size_display>("sizeDisplay", Presence::Required),
    json_field<&CreatorAsset::path>("path", Presence::Required),
});

AppError safety_error(std::string message) { return new_app_error(ErrorCode::SafetyViolation, std::move(message)); }

// The location on disk as text, in the platform's own separators.
std::string disk_path_text(const fs::path& project, std::string_view normal_path) {
  fs::path full = project / fs::path(std::string(normal_path));
  full.make_preferred();
  // The lossy decoding guarantees valid UTF-8 even when the folder's own path holds other bytes.
  return decode_utf8_lossy(full.string());
}

std::vector<std::string> category_extensions(const AssetCategoryRow* category) {
  std::vector<std::string> extensions;
  // An unknown category gives an empty filter here; the import reports it after the dialog has
  // closed.
  if (category == nullptr) return extensions;
  // Repeats are kept: the dialog's filter lists each kind's extensions whole.
  for (const PackFileKind kind : category->kinds) {
    for (const std::string_view extension : asset_kind_extensions(kind)) extensions.emplace_back(extension);
  }
  return extensions;
}

Result<void> check_kind_fits(const AssetCategoryRow& category, const std::string& stored_name, PackFileKind kind) {
  // The extension was already found to be supported somewhere in a pack; this asks whether it
  // suits the chosen category, so a sound is refused among the wallpapers.
  if (std::ranges::find(category.kinds, kind) != category.kinds.end()) return {};
  std::vector<std::string_view> labels;
  for (const PackFileKind accepted : category.kinds) labels.push_back(pack_file_kind_label(accepted));
  return fail(safety_error(fmt::format("'{}' is a {} file. This slot accepts {}.", stored_name,
                                       pack_file_kind_label(kind), fmt::join(labels, " or "))));
}

// A file stored over an earlier one of the same name replaces it whole or not at all.
Result<void> write_asset_file(const fs::path& target, std::string_view bytes, const fs::path& scratch) {
  // On a project's first file of a category the folder may not exist yet.
  TRY_VOID(create_folder_tree(target.parent_path()));
  return replace_file_contents(target, bytes, scratch);
}

}  // namespace

const JsonRecord<CreatorAsset>& json_record(std::type_identity<CreatorAsset>) {
  static constexpr JsonRecord<CreatorAsset> record{"CreatorAsset", kCreatorAssetFields};
  return record;
}

// Builds the stored name from letters, digits and single dashes: "My Photo (2)" with "PNG" becomes
// "my-photo-2.png". Characters outside ASCII are dropped byte by byte. The chosen name serves only
// for the error message.
Result<std::string> asset_file_name(std::string_view chosen_name, std::string_view stem, std::string_view extension) {
  std::string slug;
  for (const char c : stem) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug.push_back(c);
    } else if (c >= 'A' && c <= 'Z') {
      slug.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c == ' ' || c == '-' || c == '_') && !slug.ends_with('-')) {
      slug.push_back('-');
    }
  }
  const std::size_t first = slug.find_first_not_of('-');
  // The npos case must be handled apart, because substr would throw for a start beyond the end. It
  // covers an empty slug and one made of dashes alone.
  slug = first == std::string::npos ? std::string() : slug.substr(first, slug.find_last_not_of('-') - first + 1);
  // A name with no usable character still needs a stem, so "(!).png" is stored as "asset.png".
  if (slug.empty()) slug = "asset";
  const std::string lowered = ascii_lowercase(extension);
  const std::span<const std::string_view> supported = supported_file_extensions();
  if (std::ranges::find(supported, lowered) == supported.end()) {
    return fail(with_error_hint(
        safety_error(fmt::format("'{}' uses the unsupported file type .{}.", chosen_name, lowered)),
        fmt::format("Accepted types are: {}.", fmt::join(supported, ", "))));
  }
  return fmt::format("{}.{}", slug.substr(0, kMaxSlugCharacters), lowered);
}

Result<std::vector<CreatorAsset>> list_creator_assets(const AppPaths& paths, std::string_view project_id) {
  const fs::path project = TRY(project_folder(paths, project_id));
  const PackInventory inventory = inventory_pack_folder(project);
  std::vector<CreatorAsset> assets;
  std::error_code error;
  fs::recursive_directory_iterator walk(project, fs::directory_options::skip_permission_denied, error);
  // The error-code forms keep the walk from throwing. A folder that cannot be opened at the start
  // gives an empty list, and an error on the way ends the walk with what was found so far.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code status_error;
    // is_regular_file follows links and so accepts a link to a file, which is why links need their
    // own test. Linked folders are not entered, as the iterator does not follow them by default.
    if (!walk->is_regular_file(status_error) || walk->is_symlink(status_error)) continue;
    std::string relative = fs::path(walk->path()).lexically_relative(project).generic_string();
    std::ranges::replace(relative, '\\', '/');
    // Only the manifest at the top of the project is meant; the comparison is with the whole
    // relative path.
    if (relative == "manifest.json") continue;
    auto normal = normalize_pack_path(relative);
    // A file with a path or type the pack rules do not accept is left out of the list; it does not
    // fail the whole call.
    if (!normal) continue;
    auto kind = classify_pack_file(*normal);
    if (!kind) continue;
    const auto size = inventory.find(*normal);
    // A file that the inventory does not hold is listed with size 0.
    const std::uint64_t size_bytes = size == inventory.end() ? 0 : size->second;
    assets.push_back(CreatorAsset{*normal, std::string(pack_path_file_name(*normal)), *kind, size_bytes,
                                  format_byte_size(size_bytes), disk_path_text(project, *normal)});
  }
  // Directory iteration has no promised order, so sorting by path keeps the list the same from
  // call to call.
  std::ranges::stable_sort(assets, {}, &CreatorAsset::relative_path);
  return assets;
}

// Runs from the dialog to the stored file. The checks go from cheap to costly, name and path
// first, then kind, size and content, and the write comes last, so a refused file changes nothing
// in the project.
Result<std::optional<CreatorAsset>> import_creator_asset(AppState& state, DialogService& dialogs,
                                                         std::string_view project_id, std::string_view category_id) {
  const fs::path project = TRY(project_folder(state.paths, project_id));
  // May be null; it must not be dereferenced before the check that follows the dialog.
  const AssetCategoryRow* category = find_asset_category(category_id);
  const DialogAnswer answer = dialogs.open_file(OpenFileRequest{
      .title = "Add a file to this pack",
      .filters = {DialogFilter{"Supported files", category_extensions(category)}},
  });
  // Cancelling is a success without an asset, not an error, even when the category is unknown.
  if (answer.outcome == DialogOutcome::Cancelled) return std::optional<CreatorAsset>();
  if (answer.outcome == DialogOutcome::NotLocalPath) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That file could not be opened."),
                                  answer.description));
  }
  if (category == nullptr) {
    return fail(new_app_error(ErrorCode::Internal, fmt::format("Unknown asset category '{}'.", category_id)));
  }
  const std::string chosen_name = answer.path.filename().string();
  // The name goes into messages as text, so bytes that are not UTF-8 are refused first, with a
  // message that leaves the name out.
  if (chosen_name.empty() || !is_valid_utf8(chosen_name)) {
    return fail(safety_error("That file's name cannot be used inside a pack."));
  }
  // The last dot separates the extension: "cover.final.PNG" has the stem "cover.final", whose dot
  // the slug drops, and is stored as "coverfinal.png". For ".png" the stem is empty and the name
  // becomes "asset.png".
  const std::size_t dot = chosen_name.rfind('.');
  if (dot == std::string::npos) return fail(safety_error(fmt::format("'{}' has no file extension.", chosen_name)));
  const std::string stored_name =
      TRY(asset_file_name(chosen_name, std::string_view(chosen_name).substr(0, dot), std::string_view(chosen_name).substr(dot + 1)));
  // The path is built from the category's folder and the slug, for example
  // "shared/sounds/bell.ogg", and the kind is taken from the checked path.
  const PackEntry entry = TRY(check_pack_entry_path(fmt::format("{}/{}", category->folder, stored_name)));
  TRY_VOID(check_kind_fits(*category, stored_name, entry.kind));

  std::error_code size_error;
  const std::uintmax_t size = fs::file_size(answer.path, size_error);
  if (size_error) return fail(app_error_from_io(size_error, fmt::format("reading {}", answer.path.string())));
  // The size is judged before the file is read, so an oversized file is never loaded.
  TRY_VOID(check_file_size_limit(entry.path, entry.kind, size));
  const std::string bytes = TRY(read_whole_file(answer.path));
  // The SVG rule needs the content itself, so it can run only after reading, but still before the
  // file enters the project.
  if (entry.kind == PackFileKind::VectorImage) TRY_VOID(check_svg_is_static(entry.path, bytes));

  // Different chosen names can give the same slug: "A b.png" and "a-b.png" both become "a-b.png",
  // and the later import replaces the earlier file.
  TRY_VOID(write_asset_file(project / fs::path(entry.path), bytes, creator_scratch_folder(state.paths)));
  log_info(state.logger, LogScope::Creator, fmt::format("Added {} to a project.", stored_name));
  return std::optional<CreatorAsset>(CreatorAsset{entry.path, stored_name, entry.kind, size, format_byte_size(size),
                                                  disk_path_text(project, entry.path)});
}

Result<void> remove_creator_asset(const AppPaths& paths, std::string_view project_id, std::string_view relative_path) {
  const fs::path project = TRY(project_folder(paths, project_id));
  const std::string normal = TRY(normalize_pack_path(relative_path));
  // Compared after normalising, so any spelling that normalises to this path is refused as well.
  if (normal == "manifest.json") return fail(new_app_error(ErrorCode::Conflict, "The manifest cannot be deleted."));
  const fs::path target = project / fs::path(normal);
  std::error_code error;
  // A missing file, a folder and a target outside the project all end in success with nothing
  // removed, so asking twice to remove the same asset is no error.
  if (!fs::is_regular_file(target, error) || !ensure_path_within_root(project, target)) return {};
  fs::remove(target, error);
  if (error) return fail(app_error_from_io(error, fmt::format("removing {}", target.string())));
  return {};
}

}  // namespace tamber
