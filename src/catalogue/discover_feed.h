// The Discover feed: the featured pack, four fixed editorial sections, one
// section per populated known category (each at most 8 packs), and the number
// of packs in the catalogue. Chosen from every pack in trending order whenever
// the catalogue changes; it has no stored state and no configuration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loaded_catalogue.h"
#include "catalogue/pack_summary.h"
#include "core/result.h"
#include "json/codec.h"
#include "state/app_state.h"

namespace tamber {

inline constexpr std::size_t kDiscoverSectionSize = 8;

struct DiscoverSection {
  std::string id;
  std::string title;
  std::string subtitle;
  std::vector<PackSummary> packs;
};

struct DiscoverFeed {
  std::optional<PackSummary> featured;
  std::vector<DiscoverSection> sections;
  std::uint64_t total_packs = 0;
};

/// At most 8 positions of `trending` (every pack in trending order) that the
/// predicate accepts, ordered stably by the section key, so ties keep trending order.
std::vector<std::size_t> select_section_packs(const LoadedCatalogue& catalogue,
                                              const std::vector<std::size_t>& trending,
                                              const std::function<bool(const PackRecord&)>& accepts,
                                              SectionSortKey key);

/// Which packs the feed shows, as positions into the catalogue. It depends on
/// the records alone, so the kept catalogue chooses once per change.
struct DiscoverChoice {
  struct Section {
    std::string_view id;
    std::string_view title;
    std::string_view subtitle;
    std::vector<std::size_t> positions;
  };
  std::optional<std::size_t> featured;
  std::vector<Section> sections;
  std::uint64_t total_packs = 0;
};

DiscoverChoice choose_discover_packs(const LoadedCatalogue& catalogue);

/// The feed of a loaded catalogue.
DiscoverFeed discover_feed_of(const LoadedCatalogue& catalogue);

/// The same feed as serialize_discover_feed writes it, copied from the
/// summaries the catalogue keeps written.
WrittenJson discover_feed_json(const LoadedCatalogue& catalogue);

/// Loads the catalogue and builds the feed. Fails with the database error, never with a partial feed.
Result<DiscoverFeed> build_discover_feed(LockedDatabase& db);
Result<WrittenJson> build_discover_feed_json(LockedDatabase& db);

void serialize_discover_feed(JsonWriter& writer, const DiscoverFeed& feed);

template <>
struct JsonCodec<DiscoverFeed> {
  static void write(JsonWriter& writer, const DiscoverFeed& feed) { serialize_discover_feed(writer, feed); }
};

}  // namespace tamber
