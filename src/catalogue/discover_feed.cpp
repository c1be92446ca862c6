#include "catalogue/discover_feed.h"

#include <algorithm>
#include <string_view>

namespace tamber {
namespace {

enum class SectionPacks { Every, Interactive, StaffPicks };

struct FixedSection {
  std::string_view id;
  std::string_view title;
  std::string_view subtitle;
  SectionPacks packs;
  SectionSortKey key;
};

constexpr FixedSection kFixedSections[] = {
    {"trending", "Trending packs", "What people are applying this week", SectionPacks::Every, SectionSortKey::Downloads},
    {"interactive", "Interactive packs", "Widgets and overlays you can actually use", SectionPacks::Interactive,
     SectionSortKey::Rating},
    {"new", "New releases", "Recently published", SectionPacks::Every, SectionSortKey::Newest},
    {"staff", "Staff picks", "Hand-checked for coherence and restraint", SectionPacks::StaffPicks,
     SectionSortKey::Rating},
};

struct CategorySection {
  std::string_view id;
  std::string_view title;
  std::string_view subtitle;
};

constexpr CategorySection kCategorySections[] = {
    {"minimal", "Minimal", "Quiet desktops with very little on them"},
    {"gaming", "Gaming", "High contrast, built for a battlestation"},
    {"developer", "Developer", "Made for people who live in a terminal"},
    {"sciFi", "Sci-fi", "Instrument panels and cold light"},
    {"cozy", "Cozy", "Warm, soft, and easy on a late evening"},
    {"dark", "Dark", "Deep backgrounds and low glare"},
    {"retro", "Retro", "Older screens, reinterpreted"},
};

bool accepted_by(SectionPacks packs, const PackRecord& record) {
  switch (packs) {
    case SectionPacks::Every: return true;
    case SectionPacks::Interactive: return is_interactive_pack(record.manifest);
    case SectionPacks::StaffPicks: return record.listing.staff_pick;
  }
  return false;
}

// A pack may stand in several sections; its summary (and the file-status query
// behind it) is made once.
class SummaryCache {
 public:
  explicit SummaryCache(const LoadedCatalogue& catalogue) : catalogue_(catalogue), built_(catalogue.records.size()) {}

  const PackSummary& at(std::size_t position) {
    auto& slot = built_[position];
    if (!slot) slot = catalogue_.summarize(position);
    return *slot;
  }

  std::vector<PackSummary> at(const std::vector<std::size_t>& positions) {
    std::vector<PackSummary> summaries;
    summaries.reserve(positions.size());
    for (std::size_t position : positions) summaries.push_back(at(position));
    return summaries;
  }

 private:
  const LoadedCatalogue& catalogue_;
  std::vector<std::optional<PackSummary>> built_;
};

void serialize_section(JsonWriter& writer, const DiscoverSection& section) {
  writer.begin_object();
  writer.member("id", section.id);
  writer.member("title", section.title);
  writer.member("subtitle", section.subtitle);
  writer.key("packs");
  JsonCodec<std::vector<PackSummary>>::write(writer, section.packs);
  writer.end_object();
}

}  // namespace

std::vector<std::size_t> select_section_packs(const LoadedCatalogue& catalogue,
                                              const std::vector<std::size_t>& trending,
                                              const std::function<bool(const PackRecord&)>& accepts,
                                              SectionSortKey key) {
  std::vector<std::size_t> chosen;
  std::vector<SortFacts> facts;
  for (std::size_t position : trending) {
    if (!accepts(catalogue.records[position])) continue;
    chosen.push_back(position);
    facts.push_back(sort_facts(catalogue, position));
  }
  // Only the first few are shown: they are picked without sorting the rest.
  std::vector<std::size_t> first;
  for (std::size_t index : stable_order_first(facts, key, kDiscoverSectionSize)) first.push_back(chosen[index]);
  return first;
}

DiscoverFeed discover_feed_of(const LoadedCatalogue& catalogue) {
  const std::vector<std::size_t> trending = ordered_positions(catalogue, CatalogSortKey::Trending);
  SummaryCache summaries(catalogue);
  DiscoverFeed feed;

  const auto featured = std::find_if(trending.begin(), trending.end(), [&](std::size_t position) {
    return catalogue.records[position].listing.featured;
  });
  if (featured != trending.end()) feed.featured = summaries.at(*featured);

  for (const FixedSection& fixed : kFixedSections) {
    const auto chosen = select_section_packs(
        catalogue, trending, [&](const PackRecord& record) { return accepted_by(fixed.packs, record); }, fixed.key);
    feed.sections.push_back(
        {std::string(fixed.id), std::string(fixed.title), std::string(fixed.subtitle), summaries.at(chosen)});
  }
  for (const CategorySection& category : kCategorySections) {
    const auto chosen = select_section_packs(
        catalogue, trending,
        [&](const PackRecord& record) {
          const auto& categories = record.listing.categories;
          return std::find(categories.begin(), categories.end(), category.id) != categories.end();
        },
        SectionSortKey::Downloads);
    if (chosen.empty()) continue;
    feed.sections.push_back(
        {std::string(category.id), std::string(category.title), std::string(category.subtitle), summaries.at(chosen)});
  }
  feed.total_packs = trending.size();
  return feed;
}

Result<DiscoverFeed> build_discover_feed(LockedDatabase& db) {
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return discover_feed_of(*catalogue);
}

void serialize_discover_feed(JsonWriter& writer, const DiscoverFeed& feed) {
  writer.begin_object();
  writer.key("featured");
  if (feed.featured) {
    serialize_pack_summary(writer, *feed.featured);
  } else {
    writer.null();
  }
  writer.key("sections");
  writer.begin_array();
  for (const DiscoverSection& section : feed.sections) serialize_section(writer, section);
  writer.end_array();
  writer.member("totalPacks", feed.total_packs);
  writer.end_object();
}

}  // namespace tamber
