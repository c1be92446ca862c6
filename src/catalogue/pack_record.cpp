#include "catalogue/pack_record.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/utf8_text.h"
#include "json/codec.h"
#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"

namespace tamber {
namespace {

// The pack query: the columns of a pack that a record needs, with its creator.
// An inner join, so a pack whose creator row is missing is not found at all.
constexpr std::string_view kPackQuery =
    "SELECT p.id, p.origin, p.manifest_json, p.listing_json, p.install_dir, p.validation_state, p.creator_id, "
    "c.name AS creator_name, c.bio AS creator_bio, c.url AS creator_url, c.joined_at AS creator_joined_at, "
    "p.rowid "
    "FROM packs p JOIN creators c ON c.id = p.creator_id";

enum PackColumn : int {
  kId,
  kOrigin,
  kManifestJson,
  kListingJson,
  kInstallDir,
  kValidationState,
  kCreatorId,
  kCreatorName,
  kCreatorBio,
  kCreatorUrl,
  kCreatorJoinedAt,
  kRowId,
};

// The CHECK constraint keeps other texts out of tables this program made.
PackOrigin origin_from_text(std::string_view text) {
  if (text == "bundled") return PackOrigin::Bundled;
  if (text == "created") return PackOrigin::Created;
  return PackOrigin::Imported;
}

ValidationState validation_state_from_text(std::string_view text) {
  if (text == "valid") return ValidationState::Valid;
  if (text == "validWithWarnings") return ValidationState::ValidWithWarnings;
  if (text == "invalid") return ValidationState::Invalid;
  return ValidationState::Unknown;
}

Result<PackRecord> read_pack_row(const Statement& row) {
  // Read in place: the texts are parsed at once, before the row moves on.
  const std::string_view manifest_json = TRY(row.column_text_view(kManifestJson));
  const std::string_view listing_json = TRY(row.column_text_view(kListingJson));
  const std::string origin = TRY(row.column_text(kOrigin));
  auto install_dir = TRY(row.column_optional_text(kInstallDir));
  const std::string validation_state = TRY(row.column_text(kValidationState));
  std::string creator_id = TRY(row.column_text(kCreatorId));

  auto manifest = parse_pack_manifest(manifest_json);
  if (!manifest) {
    return fail(app_error_from_sqlite("manifest_json could not be converted: " + manifest.error().full_text()));
  }
  // A stored listing that cannot be read is not worth losing the pack over.
  PackListing listing = parse_pack_listing(listing_json).value_or(PackListing{});

  PackRecord record;
  record.id = TRY(row.column_text(kId));
  record.origin = origin_from_text(origin);
  record.manifest = std::move(*manifest);
  record.listing = std::move(listing);
  record.install_dir = std::move(install_dir);
  record.validation_state = validation_state_from_text(validation_state);
  record.creator.id = std::move(creator_id);
  record.creator.name = TRY(row.column_text(kCreatorName));
  record.creator.bio = TRY(row.column_optional_text(kCreatorBio));
  record.creator.url = TRY(row.column_optional_text(kCreatorUrl));
  record.creator.joined_at = TRY(row.column_text(kCreatorJoinedAt));
  return record;
}

bool is_interactive(const PackManifest& manifest) {
  return std::any_of(manifest.components.begin(), manifest.components.end(), [](const PackComponent& component) {
    return component.type == ComponentType::DesktopWidget || component.type == ComponentType::DesktopOverlay;
  });
}

// The columns an upsert of an existing pack replaces; the six counting columns
// (ratings, downloads, featured, staff pick, published) keep what the row holds.
constexpr std::array<std::string_view, 15> kReplacedColumns{
    "origin", "manifest_json", "name", "version", "description", "creator_id", "tags_json", "platforms_json",
    "categories_json", "interactive", "updated_at", "size_bytes", "install_dir", "validation_state", "listing_json"};

// The replaced columns, each written by `form` ("{}" is the column), joined by commas.
std::string replaced_list(std::string_view form) {
  std::string text;
  for (const std::string_view column : kReplacedColumns) {
    if (!text.empty()) text += ", ";
    text += fmt::format(fmt::runtime(form), column);
  }
  return text;
}

// A row that already holds the values is left alone: no page is rewritten and no trigger fires.
const std::string& upsert_pack_sql() {
  static const std::string sql = fmt::format(
      "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, tags_json, "
      "platforms_json, categories_json, interactive, rating_average, rating_count, download_count, featured, "
      "staff_pick, published_at, updated_at, size_bytes, install_dir, validation_state, listing_json) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22) "
      "ON CONFLICT(id) DO UPDATE SET {} WHERE ({}) IS NOT ({})",
      replaced_list("{0} = excluded.{0}"), replaced_list("packs.{}"), replaced_list("excluded.{}"));
  return sql;
}

}  // namespace

std::string_view pack_origin_text(PackOrigin origin) { return json_word(origin); }

Result<PackRecord> load_pack_by_id(LockedDatabase& db, std::string_view id) {
  auto conn = db.lock();
  auto statement = TRY(conn->prepare(std::string(kPackQuery) + " WHERE p.id = ?1"));
  statement.bind_all(id);
  if (!TRY(statement.step())) {
    return fail(new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue."));
  }
  return read_pack_row(statement);
}

namespace {

// Walks the rows of a pack query. A row that cannot be read is left out; a
// step that fails ends the walk, which answers where it stopped.
std::optional<PackWalkStop> read_pack_rows(Statement& statement, const std::function<void(StoredPack pack)>& take) {
  std::optional<std::int64_t> last_row;
  while (true) {
    auto stepped = statement.step();
    if (!stepped) return PackWalkStop{std::move(stepped).error(), last_row};
    if (!*stepped) return std::nullopt;
    auto row_id = statement.column_int64(kRowId);
    if (!row_id) continue;  // the row id of a table row is always an integer
    last_row = *row_id;
    auto record = read_pack_row(statement);
    // One damaged row must not take the whole catalogue with it.
    if (record) take(StoredPack{*row_id, std::move(*record)});
  }
}

}  // namespace

Result<PackRows> read_all_pack_rows(Database& conn) {
  // Row order is the order of a plain scan of the table, stated so that a
  // catalogue kept in memory can keep the same order row by row, and so that
  // a walk cut short by a damaged page has read every row before it.
  auto statement = TRY(conn.prepare(std::string(kPackQuery) + " ORDER BY p.rowid"));
  PackRows rows;
  rows.stopped = read_pack_rows(statement, [&rows](StoredPack pack) { rows.packs.push_back(std::move(pack)); });
  return rows;
}

Result<std::optional<PackWalkStop>> read_pack_rows_between(Database& conn, std::int64_t first, std::int64_t last,
                                                           const std::function<void(StoredPack pack)>& take) {
  auto statement = TRY(conn.prepare(std::string(kPackQuery) + " WHERE p.rowid BETWEEN ?1 AND ?2 ORDER BY p.rowid"));
  statement.bind_all(first, last);
  return read_pack_rows(statement, take);
}

Result<std::optional<PackRecord>> read_pack_row_by_row_id(Database& conn, std::int64_t row_id) {
  auto statement = TRY(conn.prepare(std::string(kPackQuery) + " WHERE p.rowid = ?1"));
  statement.bind_all(row_id);
  if (!TRY(statement.step())) return std::optional<PackRecord>();
  auto record = read_pack_row(statement);
  if (!record) return std::optional<PackRecord>();  // left out, as a full read leaves it out
  return std::optional<PackRecord>(std::move(*record));
}

Result<std::vector<PackRecord>> load_all_packs(LockedDatabase& db) {
  auto conn = db.lock();
  PackRows rows = TRY(read_all_pack_rows(*conn));
  if (rows.stopped) log_pack_walk_stop(conn.logger(), *rows.stopped, rows.packs.size());
  std::vector<PackRecord> records;
  records.reserve(rows.packs.size());
  for (StoredPack& pack : rows.packs) records.push_back(std::move(pack.record));
  return records;
}

Result<void> upsert_pack(Database& conn, const PackManifest& manifest, const PackListing& listing,
                         PackOrigin origin, const std::filesystem::path& install_dir,
                         ValidationState validation_state) {
  const std::string manifest_json = serialize_pack_manifest(manifest);
  const std::string listing_json = serialize_pack_listing(listing);
  const std::string tags_json = write_json_text(manifest.tags);
  const std::string platforms_json = write_json_text(manifest.supported_platforms);
  const std::string categories_json = write_json_text(listing.categories);
  const std::string install_dir_text = decode_utf8_lossy(install_dir.string());

  auto statement = TRY(conn.prepare(upsert_pack_sql()));
  statement.bind_all(manifest.id, pack_origin_text(origin), manifest_json, manifest.name, manifest.version,
                     manifest.description, manifest.author.id, tags_json, platforms_json, categories_json,
                     is_interactive(manifest), static_cast<double>(listing.rating_average), listing.rating_count,
                     listing.download_count, listing.featured, listing.staff_pick, listing.published_at,
                     listing.updated_at, static_cast<std::int64_t>(listing.size_bytes), install_dir_text,
                     validation_state_text(validation_state), listing_json);
  return statement.run();
}

}  // namespace tamber
