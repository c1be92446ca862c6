#include "catalogue/pack_summary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/byte_size.h"
#include "core/utf8_text.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

void serialize_creator_summary(JsonWriter& writer, const CreatorSummary& creator) {
  writer.begin_object();
  writer.member("id", creator.id);
  writer.member("name", creator.name);
  writer.member("bio", creator.bio);
  writer.member("url", creator.url);
  writer.member("joinedAt", creator.joined_at);
  writer.member("packCount", creator.pack_count);
  writer.end_object();
}

template <class T>
void write_list_member(JsonWriter& writer, std::string_view key, const std::vector<T>& values) {
  writer.key(key);
  JsonCodec<std::vector<T>>::write(writer, values);
}

}  // namespace

bool is_interactive_component(const PackComponent& component) {
  return component.type == ComponentType::DesktopWidget || component.type == ComponentType::DesktopOverlay;
}

bool is_interactive_pack(const PackManifest& manifest) {
  return std::any_of(manifest.components.begin(), manifest.components.end(), is_interactive_component);
}

std::optional<ArtworkSpec> summary_artwork(const PackManifest& manifest) {
  if (manifest.artwork) return manifest.artwork;
  const auto wallpaper = std::find_if(manifest.components.begin(), manifest.components.end(),
                                      [](const PackComponent& c) { return c.type == ComponentType::Wallpaper; });
  if (wallpaper == manifest.components.end()) return std::nullopt;
  return wallpaper->artwork;
}

std::optional<std::string> resolve_pack_file(const PackRecord& record, std::string_view pack_path) {
  if (!record.install_dir) return std::nullopt;
  auto normal = normalize_pack_path(pack_path);
  if (!normal) return std::nullopt;
  const std::filesystem::path full = std::filesystem::path(*record.install_dir) / *normal;
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) return std::nullopt;
  return decode_utf8_lossy(full.string());
}

PackSummary build_pack_summary(const PackRecord& record, const PackIdSets& id_sets,
                               std::uint32_t creator_pack_count) {
  const PackManifest& manifest = record.manifest;
  const PackListing& listing = record.listing;
  PackSummary summary{
      .id = record.id,
      .name = manifest.name,
      .version = manifest.version,
      .description = manifest.description,
      .origin = record.origin,
      .creator = record.creator,
      .tags = manifest.tags,
      .categories = listing.categories,
      .platforms = manifest.supported_platforms,
      .interactive = is_interactive_pack(manifest),
      .rating_average = listing.rating_average,
      .rating_count = listing.rating_count,
      .download_count = listing.download_count,
      .featured = listing.featured,
      .staff_pick = listing.staff_pick,
      .published_at = listing.published_at,
      .updated_at = listing.updated_at,
      .size_bytes = listing.size_bytes,
      .size_display = format_byte_size(listing.size_bytes),
      .tagline = listing.tagline,
      .artwork = summary_artwork(manifest),
      .image_path = manifest.thumbnail ? resolve_pack_file(record, *manifest.thumbnail) : std::nullopt,
      .favorite = id_sets.favorites.contains(record.id),
      .installed = id_sets.installed.contains(record.id),
      .validation_state = record.validation_state,
      .compatible = std::find(manifest.supported_platforms.begin(), manifest.supported_platforms.end(),
                              Platform::Windows) != manifest.supported_platforms.end(),
  };
  summary.creator.pack_count = creator_pack_count;
  return summary;
}

void serialize_pack_summary(JsonWriter& writer, const PackSummary& summary) {
  writer.begin_object();
  writer.member("id", summary.id);
  writer.member("name", summary.name);
  writer.member("version", summary.version);
  writer.member("description", summary.description);
  writer.member("origin", pack_origin_text(summary.origin));
  writer.key("creator");
  serialize_creator_summary(writer, summary.creator);
  write_list_member(writer, "tags", summary.tags);
  write_list_member(writer, "categories", summary.categories);
  write_list_member(writer, "platforms", summary.platforms);
  writer.member("interactive", summary.interactive);
  writer.member("ratingAverage", summary.rating_average);
  writer.member("ratingCount", summary.rating_count);
  writer.member("downloadCount", summary.download_count);
  writer.member("featured", summary.featured);
  writer.member("staffPick", summary.staff_pick);
  writer.member("publishedAt", summary.published_at);
  writer.member("updatedAt", summary.updated_at);
  writer.member("sizeBytes", summary.size_bytes);
  writer.member("sizeDisplay", summary.size_display);
  writer.member("tagline", summary.tagline);
  writer.key("artwork");
  JsonCodec<std::optional<ArtworkSpec>>::write(writer, summary.artwork);
  writer.member("imagePath", summary.image_path);
  writer.member("favorite", summary.favorite);
  writer.member("installed", summary.installed);
  writer.member("validationState", validation_state_text(summary.validation_state));
  writer.member("compatible", summary.compatible);
  writer.end_object();
}

}  // namespace tamber
