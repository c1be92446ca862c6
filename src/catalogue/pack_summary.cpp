/*
 * Builds the catalogue summary of a pack, either as a value or as JSON text prepared ahead. Most
 * of a summary follows from the pack's record alone; the creator's pack count, the image path and
 * the favourite and installed marks come from outside it. The prepared text therefore leaves four
 * gaps, which append_pack_summary fills for each answer, looking up the thumbnail on disk each
 * time. Folder handles are shared between the packs of an answer to shorten those lookups.
 */
#include "catalogue/pack_summary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

#include "core/byte_size.h"
#include "core/utf8_text.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

template <class T>
void write_list_member(JsonWriter& writer, std::string_view key, const std::vector<T>& values) {
  writer.key(key);
  JsonCodec<std::vector<T>>::write(writer, values);
}

// Where a pack-relative path would lie in the pack's folder; nothing when the
// pack has no folder or the path breaks the pack path rules.
std::optional<std::filesystem::path> pack_file_candidate(const PackRecord& record, std::string_view pack_path) {
  if (!record.install_dir) return std::nullopt;
  auto normal = normalize_pack_path(pack_path);
  if (!normal) return std::nullopt;
  return std::filesystem::path(*record.install_dir) / *normal;
}

// Follows links, as a file the page can load does.
bool names_regular_file(const char* path) {
  struct stat status;
  // A failed stat, for a missing file or a dangling link for instance, counts as no file, and so
  // does a directory.
  return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// An answer meets the few folders that hold packs (one per origin) over and
// over; more than these are looked up by full path.
constexpr std::size_t kMostFolderHandles = 8;

// Where the thumbnail's path can be split after the folder holding the pack's
// folder, so that the rest, looked up from a handle on that folder, names what
// the whole path names: the rest must be relative.
std::size_t folder_size_of(const std::string& file, const std::string& install_dir) {
  // With the pack folder "/data/packs/p1" and the file "/data/packs/p1/thumb.png", the folder is
  // "/data/packs" and the result 11: the slash stands at index 11 and the rest, "p1/thumb.png",
  // starts at 12. A result of 0 means no split, and the file is looked up by its full path.
  const std::string folder = std::filesystem::path(install_dir).parent_path().string();
  // The size check also keeps the two index reads on the next line inside the string.
  if (folder.empty() || file.size() <= folder.size() + 1 || !file.starts_with(folder)) return 0;
  // A common prefix is not enough: "/data/packs2/x" starts with "/data/packs" too. A second slash
  // would make the rest absolute, and fstatat ignores the folder handle for an absolute path.
  if (file[folder.size()] != '/' || file[folder.size() + 1] == '/') return 0;
  return folder.size();
}

// Everything of the summary that its record alone decides.
PackSummary summary_of_record(const PackRecord& record) {
  const PackManifest& manifest = record.manifest;
  const PackListing& listing = record.listing;
  return PackSummary{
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
      .image_path = std::nullopt,  // filled in per answer, as is the creator's pack count
      .favorite = false,
      .installed = false,
      .validation_state = record.validation_state,
      .compatible = std::find(manifest.supported_platforms.begin(), manifest.supported_platforms.end(),
                              Platform::Windows) != manifest.supported_platforms.end(),
  };
}

// Where the four values from outside the record were written: [start, end).
using ValueSpans = std::array<std::pair<std::size_t, std::size_t>, 4>;

// One writer for both forms, so a summary written ahead and one written whole
// cannot differ: with `spans`, the offsets of the four values from outside the
// record are noted, to be cut out.
void write_summary(JsonWriter& writer, const PackSummary& summary, ValueSpans* spans) {
  // Counts the noted values in writing order: pack count, image path, favourite, installed.
  // append_pack_summary fills the gaps by the same indexes, so moving one of these members means
  // changing both places, and a fifth noted value needs a larger ValueSpans.
  std::size_t next = 0;
  const auto noted = [&](auto write_value) {
    // Offsets count from the start of the writer's buffer, so they fit the text only when the
    // buffer was empty at the start, as it is in write_pack_summary_ahead. The key is written
    // before this point and stays in the fixed text.
    const std::size_t start = writer.buffer().size();
    write_value();
    if (spans) (*spans)[next++] = {start, writer.buffer().size()};
  };
  writer.begin_object();
  writer.member("id", summary.id);
  writer.member("name", summary.name);
  writer.member("version", summary.version);
  writer.member("description", summary.description);
  writer.member("origin", pack_origin_text(summary.origin));
  writer.key("creator");
  writer.begin_object();
  writer.member("id", summary.creator.id);
  writer.member("name", summary.creator.name);
  writer.member("bio", summary.creator.bio);
  writer.member("url", summary.creator.url);
  writer.member("joinedAt", summary.creator.joined_at);
  writer.key("packCount");
  noted([&] { writer.u64(summary.creator.pack_count); });
  writer.end_object();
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
  writer.key("imagePath");
  // In the form written ahead the path is still unset, so a null stands here and is cut out like
  // the other three placeholders.
  noted([&] {
    if (summary.image_path) {
      writer.string(*summary.image_path);
    } else {
      writer.null();
    }
  });
  writer.key("favorite");
  noted([&] { writer.boolean(summary.favorite); });
  writer.key("installed");
  noted([&] { writer.boolean(summary.installed); });
  writer.member("validationState", validation_state_text(summary.validation_state));
  writer.member("compatible", summary.compatible);
  writer.end_object();
}

}  // namespace

bool is_interactive_component(const PackComponent& component) {
  return component.type == ComponentType::DesktopWidget || component.type == ComponentType::DesktopOverlay;
}

bool is_interactive_pack(const PackManifest& manifest) {
  return std::any_of(manifest.components.begin(), manifest.components.end(), is_interactive_component);
}

// The manifest's own artwork wins. Otherwise the first wallpaper component decides alone; later
// wallpapers are not looked at, whatever the first one holds.
std::optional<ArtworkSpec> summary_artwork(const PackManifest& manifest) {
  if (manifest.artwork) return manifest.artwork;
  const auto wallpaper = std::find_if(manifest.components.begin(), manifest.components.end(),
                                      [](const PackComponent& c) { return c.type == ComponentType::Wallpaper; });
  if (wallpaper == manifest.components.end()) return std::nullopt;
  return wallpaper->artwork;
}

// The file is checked under its exact path, and only the returned text is made valid UTF-8, so for
// a path with other bytes that text can differ from the name on disk.
std::optional<std::string> resolve_pack_file(const PackRecord& record, std::string_view pack_path) {
  const std::optional<std::filesystem::path> full = pack_file_candidate(record, pack_path);
  if (!full || !names_regular_file(full->c_str())) return std::nullopt;
  return decode_utf8_lossy(full->string());
}

// Looks at the disk on each call when the manifest names a thumbnail; a file that is not there
// leaves the image path unset.
PackSummary build_pack_summary(const PackRecord& record, const PackIdSets& id_sets,
                               std::uint32_t creator_pack_count) {
  PackSummary summary = summary_of_record(record);
  summary.creator.pack_count = creator_pack_count;
  if (record.manifest.thumbnail) summary.image_path = resolve_pack_file(record, *record.manifest.thumbnail);
  summary.favorite = id_sets.favorites.contains(record.id);
  summary.installed = id_sets.installed.contains(record.id);
  return summary;
}

PackSummaryJson write_pack_summary_ahead(const PackRecord& record) {
  std::string whole;
  JsonWriter writer(whole);
  ValueSpans spans;
  write_summary(writer, summary_of_record(record), &spans);
  PackSummaryJson ahead;
  ahead.id = record.id;
  ahead.text.reserve(whole.size());
  // Copies the text between the spans and notes where each value is missing. For {"a":0,"b":null}
  // with the spans [5, 6) and [11, 15) the text becomes {"a":,"b":} with gaps at 5 and 10. Gaps
  // are offsets into the shortened text, not into the whole one.
  std::size_t copied = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    ahead.text.append(whole, copied, spans[i].first - copied);
    ahead.gaps[i] = ahead.text.size();
    copied = spans[i].second;
  }
  ahead.text.append(whole, copied);
  // Only the path is settled here, not whether the file exists, since that can change between
  // answers. Without a usable path image_file stays empty, which thumbnail_exists takes as no
  // image.
  if (record.manifest.thumbnail) {
    if (auto full = pack_file_candidate(record, *record.manifest.thumbnail)) {
      ahead.image_file = full->string();
      // The JSON form is quoted and escaped once, here, while image_file keeps the exact path for
      // the lookup.
      append_json_string(ahead.image_json, decode_utf8_lossy(ahead.image_file));
      // The folder is known to be set: pack_file_candidate gives no path without one.
      ahead.image_folder_size = folder_size_of(ahead.image_file, *record.install_dir);
    }
  }
  return ahead;
}

// The first call writes the summary and callers arriving meanwhile wait for it. Later calls return
// the same text whatever record they pass, so one object must serve one unchanged record. Should
// the writing throw, the next call tries again.
const PackSummaryJson& SummaryWrittenOnDemand::get(const PackRecord& record) const {
  std::call_once(writing_, [&] {
    summary_ = write_pack_summary_ahead(record);
    // Stored last, with release order, so that a thread that sees true in written() also sees the
    // finished summary.
    written_.store(true, std::memory_order_release);
  });
  return summary_;
}

// Never waits and never starts the writing: gives null until a get() has finished it. The pointer
// is valid as long as this object.
const PackSummaryJson* SummaryWrittenOnDemand::written() const {
  return written_.load(std::memory_order_acquire) ? &summary_ : nullptr;
}

PackFolderHandles::~PackFolderHandles() {
  for (const Folder& folder : folders_) {
    // Folders that could not be opened are kept with -1 and have nothing to close.
    if (folder.handle >= 0) ::close(folder.handle);
  }
}

int PackFolderHandles::handle_of(std::string_view folder) {
  // A remembered -1 is returned as well, so a folder that failed to open is not tried again for
  // each of its packs.
  for (const Folder& open : folders_) {
    if (open.path == folder) return open.handle;
  }
  // A folder beyond the limit is not stored; -1 sends the caller to the full path, which gives the
  // answer without a handle.
  if (folders_.size() >= kMostFolderHandles) return -1;
  // The view is the front part of a longer path and has no terminator of its own, so open needs
  // this copy, which then becomes the stored key.
  std::string path(folder);
  // A path handle needs no permission on the folder itself, as a stat through
  // it needs none.
  const int handle = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  folders_.push_back({std::move(path), handle});
  return handle;
}

bool PackFolderHandles::thumbnail_exists(const PackSummaryJson& summary) {
  if (summary.image_file.empty()) return false;
  // The split offset is also the index of the slash, so the relative name starts one past it: with
  // 11, "/data/packs/p1/thumb.png" is looked up as "p1/thumb.png".
  const std::size_t split = summary.image_folder_size;
  const int folder = split == 0 ? -1 : handle_of(std::string_view(summary.image_file).substr(0, split));
  if (folder < 0) return names_regular_file(summary.image_file.c_str());
  struct stat status;
  // Links followed, as names_regular_file follows them.
  return ::fstatat(folder, summary.image_file.c_str() + split + 1, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// Appends to `out` without clearing it, so a caller can build a longer answer around it. Fixed
// text and values alternate; the gaps are in ascending order, which keeps each length below from
// wrapping around.
void append_pack_summary(std::string& out, const PackSummaryJson& summary, const PackIdSets& id_sets,
                         std::uint32_t creator_pack_count, PackFolderHandles& folders) {
  const std::string_view text = summary.text;
  const auto& gaps = summary.gaps;
  const auto boolean = [](bool value) { return value ? std::string_view("true") : std::string_view("false"); };
  out.append(text.substr(0, gaps[0]));
  // The largest 32-bit count, 4294967295, has ten digits, so the conversion cannot run out of room
  // and its error code needs no check.
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, creator_pack_count).ptr);
  out.append(text.substr(gaps[0], gaps[1] - gaps[0]));
  out.append(folders.thumbnail_exists(summary) ? std::string_view(summary.image_json) : std::string_view("null"));
  out.append(text.substr(gaps[1], gaps[2] - gaps[1]));
  out.append(boolean(id_sets.favorites.contains(summary.id)));
  out.append(text.substr(gaps[2], gaps[3] - gaps[2]));
  out.append(boolean(id_sets.installed.contains(summary.id)));
  out.append(text.substr(gaps[3]));
}

// Writes the four outside values as the summary holds them; build_pack_summary is what fills them
// in.
void serialize_pack_summary(JsonWriter& writer, const PackSummary& summary) {
  write_summary(writer, summary, nullptr);
}

}  // namespace tamber
