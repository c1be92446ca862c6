// PackSummary: a pack as every list shows it (Discover, search results, the
// Library, related packs, the head of the detail page, the applied pack). It is
// derived, never stored: built from a PackRecord, with the facts that lie
// outside the record (favourite or applied, how many packs its creator has in
// the catalogue, whether its thumbnail's file is there). The kept catalogue
// holds each summary written ahead (PackSummaryJson) and fills in only those
// facts per answer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/creators.h"
#include "catalogue/pack_id_sets.h"
#include "catalogue/pack_record.h"
#include "json/codec.h"
#include "json/writer.h"
#include "manifest/model.h"

namespace tamber {

struct PackSummary {
  std::string id;
  std::string name;
  std::string version;
  std::string description;
  PackOrigin origin = PackOrigin::Imported;
  CreatorSummary creator;
  std::vector<std::string> tags;
  std::vector<std::string> categories;
  std::vector<Platform> platforms;
  bool interactive = false;
  float rating_average = 0;
  std::uint32_t rating_count = 0;
  std::uint32_t download_count = 0;
  bool featured = false;
  bool staff_pick = false;
  std::string published_at;
  std::string updated_at;
  std::uint64_t size_bytes = 0;
  std::string size_display;
  std::optional<std::string> tagline;
  std::optional<ArtworkSpec> artwork;
  std::optional<std::string> image_path;
  bool favorite = false;
  bool installed = false;
  ValidationState validation_state = ValidationState::Unknown;
  bool compatible = false;
};

/// The summary of a record; `creator_pack_count` is its creator's count in the
/// whole catalogue. Never fails and writes nothing; the only input or output is
/// one file-status query when the manifest names a thumbnail.
PackSummary build_pack_summary(const PackRecord& record, const PackIdSets& id_sets,
                               std::uint32_t creator_pack_count);

/// A summary written ahead as compact JSON from its record alone, kept beside
/// the record while it does not change. Four values lie outside the record and
/// are left as gaps, filled in when an answer is written: the creator's pack
/// count, the thumbnail (whose file may come or go at any time), and whether
/// the pack is a favourite or the applied pack.
struct PackSummaryJson {
  std::string id;  // the pack's, for the two marks; kept here so an answer reads no record
  std::string text;
  std::array<std::size_t, 4> gaps{};  // packCount, imagePath, favorite, installed
  std::string image_file;             // where the thumbnail would be; empty when nowhere
  std::string image_json;             // that path as the summary writes it
  /// How much of `image_file` names the folder that holds the pack's folder
  /// (the rest follows a '/'); 0 when it cannot be split there.
  std::size_t image_folder_size = 0;
};

PackSummaryJson write_pack_summary_ahead(const PackRecord& record);

/// A pack's summary written ahead the first time it is asked for, always from
/// the same record (or an equal copy), and kept from then on. Any number of
/// threads may ask at once: one writes it, the others wait for it.
class SummaryWrittenOnDemand {
 public:
  const PackSummaryJson& get(const PackRecord& record) const;
  /// The summary when it has been written; null before.
  const PackSummaryJson* written() const;

 private:
  mutable std::once_flag writing_;
  mutable std::atomic<bool> written_{false};
  mutable PackSummaryJson summary_;
};

/// The folders that hold the packs' folders, opened as the summaries of one
/// answer need them, so that each thumbnail is looked up from there rather
/// than walked from the root again: a whole-catalogue answer checks thousands.
/// Every check still asks the file system at that moment, so a thumbnail
/// deleted before the answer is seen as gone. Hold one for one answer only.
class PackFolderHandles {
 public:
  PackFolderHandles() = default;
  PackFolderHandles(const PackFolderHandles&) = delete;
  PackFolderHandles& operator=(const PackFolderHandles&) = delete;
  ~PackFolderHandles();

  /// True when the summary's thumbnail names an existing regular file, links
  /// followed, as a stat of its full path says.
  bool thumbnail_exists(const PackSummaryJson& summary);

 private:
  struct Folder {
    std::string path;
    int handle;  // -1: could not be opened; its files are looked up by full path
  };
  int handle_of(std::string_view folder);

  std::vector<Folder> folders_;
};

/// Appends the summary as serialize_pack_summary writes the one that
/// build_pack_summary would make now; one file-status query when there is a
/// thumbnail, made through `folders`.
void append_pack_summary(std::string& out, const PackSummaryJson& summary, const PackIdSets& id_sets,
                         std::uint32_t creator_pack_count, PackFolderHandles& folders);

/// A pack-relative path resolved to an existing regular file of the pack's
/// folder, as a full path; nothing when the pack has no folder, the path breaks
/// the pack path rules or no such file exists. Refusals are not reported.
std::optional<std::string> resolve_pack_file(const PackRecord& record, std::string_view pack_path);

/// True when a component is a desktop widget or overlay.
bool is_interactive_component(const PackComponent& component);
/// True when any component of the manifest is interactive.
bool is_interactive_pack(const PackManifest& manifest);

/// The summary's cover: the manifest's artwork, else the artwork of its first
/// wallpaper component (none when that one has none).
std::optional<ArtworkSpec> summary_artwork(const PackManifest& manifest);

/// The summary as one JSON object, every key always present (an absent value as
/// null); `creator` nested with its six keys.
void serialize_pack_summary(JsonWriter& writer, const PackSummary& summary);

template <>
struct JsonCodec<PackSummary> {
  static void write(JsonWriter& writer, const PackSummary& summary) { serialize_pack_summary(writer, summary); }
};

}  // namespace tamber
