/*
 * Builds the Discover feed in two stages: it first chooses packs as positions into the catalogue,
 * then turns those positions into either summaries or JSON text. The choice filters one trending
 * order again for each section and sorts what is left by that section's key. Both outputs go
 * through with_choice, which uses the index's kept choice or makes one on the spot, so they show
 * the same packs. The hand-written JSON and serialize_discover_feed must keep the same layout.
 */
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

// Sections appear in the feed in table order, ahead of the categories. The texts are literals, so
// the string views a kept DiscoverChoice takes from here stay valid for the whole run.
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

// Each id is both the section's id in the feed and the category looked for in a pack's listing, so
// changing one changes which packs match.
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
  // Reached only by a value outside the three enumerators; such a section would accept no pack.
  return false;
}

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
  // Runs parallel to `chosen`: facts[i] describes the pack at chosen[i], so the two must be filled
  // together.
  std::vector<SortFacts> facts;
  for (std::size_t position : trending) {
    if (!accepts(catalogue.records[position])) continue;
    chosen.push_back(position);
    facts.push_back(sort_facts(catalogue, position));
  }
  // Only the first few are shown: they are picked without sorting the rest.
  std::vector<std::size_t> first;
  // The order gives indexes into `facts`, not catalogue positions, hence the step through
  // `chosen`. With chosen {7, 2, 5}, an index of 1 stands for the pack at position 2.
  for (std::size_t index : stable_order_first(facts, key, kDiscoverSectionSize)) first.push_back(chosen[index]);
  return first;
}

DiscoverChoice choose_discover_packs(const LoadedCatalogue& catalogue) {
  const std::vector<std::size_t> trending = ordered_positions(catalogue, CatalogSortKey::Trending);
  DiscoverChoice choice;
  // The search walks the trending order, so of several featured packs the one that trends highest
  // is taken. With none, `featured` stays empty and the JSON says null.
  const auto featured = std::find_if(trending.begin(), trending.end(), [&](std::size_t position) {
    return catalogue.records[position].listing.featured;
  });
  if (featured != trending.end()) choice.featured = *featured;

  for (const FixedSection& fixed : kFixedSections) {
    // A fixed section is added even when no pack qualifies, so its `packs` list can be empty. The
    // predicate refers to the loop variable, which is fine because select_section_packs has
    // finished with it before the next turn.
    choice.sections.push_back(
        {fixed.id, fixed.title, fixed.subtitle,
         select_section_packs(
             catalogue, trending, [&](const PackRecord& record) { return accepted_by(fixed.packs, record); },
             fixed.key)});
  }
  for (const CategorySection& category : kCategorySections) {
    auto chosen = select_section_packs(
        catalogue, trending,
        [&](const PackRecord& record) {
          const auto& categories = record.listing.categories;
          // A pack listed under several categories can appear in each of their sections, and in
          // the fixed ones as well; nothing removes repeats between sections.
          return std::find(categories.begin(), categories.end(), category.id) != categories.end();
        },
        SectionSortKey::Downloads);
    // Unlike the fixed sections, a category without packs is left out altogether.
    if (chosen.empty()) continue;
    choice.sections.push_back({category.id, category.title, category.subtitle, std::move(chosen)});
  }
  // Counts every pack in the catalogue, not just those shown: with 300 packs the total is 300,
  // though a section holds at most 8.
  choice.total_packs = trending.size();
  return choice;
}

namespace {

// The kept choice when there is one.
template <class Use>
auto with_choice(const LoadedCatalogue& catalogue, Use use) {
  if (catalogue.index && catalogue.index->discover) return use(*catalogue.index->discover);
  // The fresh choice is a temporary that lives only until `use` returns, so `use` must hand back a
  // result that holds no reference to it.
  return use(choose_discover_packs(catalogue));
}

}  // namespace

DiscoverFeed discover_feed_of(const LoadedCatalogue& catalogue) {
  return with_choice(catalogue, [&](const DiscoverChoice& choice) {
    DiscoverFeed feed;
    // Tests whether a position is there, not its value: position 0 is a valid featured pack.
    if (choice.featured) feed.featured = catalogue.summarize(*choice.featured);
    for (const DiscoverChoice::Section& section : choice.sections) {
      feed.sections.push_back({std::string(section.id), std::string(section.title), std::string(section.subtitle),
                               catalogue.summarize(section.positions)});
    }
    feed.total_packs = choice.total_packs;
    return feed;
  });
}

WrittenJson discover_feed_json(const LoadedCatalogue& catalogue) {
  // The layout of serialize_discover_feed, with each summary copied as kept.
  return with_choice(catalogue, [&](const DiscoverChoice& choice) {
    WrittenJson answer;
    std::string& out = answer.text;
    // One set of handles serves the whole answer, the featured pack and all sections alike.
    PackFolderHandles folders;
    out.append("{\"featured\":");
    if (choice.featured) {
      catalogue.append_summary_json(out, *choice.featured, folders);
    } else {
      out.append("null");
    }
    out.append(",\"sections\":[");
    for (std::size_t s = 0; s < choice.sections.size(); ++s) {
      const DiscoverChoice::Section& section = choice.sections[s];
      if (s > 0) out.push_back(',');
      out.append("{\"id\":");
      append_json_string(out, section.id);
      out.append(",\"title\":");
      append_json_string(out, section.title);
      out.append(",\"subtitle\":");
      append_json_string(out, section.subtitle);
      out.append(",\"packs\":[");
      for (std::size_t p = 0; p < section.positions.size(); ++p) {
        if (p > 0) out.push_back(',');
        catalogue.append_summary_json(out, section.positions[p], folders);
      }
      out.append("]}");
    }
    out.append("],\"totalPacks\":");
    out.append(std::to_string(choice.total_packs));
    out.push_back('}');
    return answer;
  });
}

Result<DiscoverFeed> build_discover_feed(LockedDatabase& db) {
  // Holding the snapshot in a local keeps the catalogue alive while the feed is built from it.
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return discover_feed_of(*catalogue);
}

Result<WrittenJson> build_discover_feed_json(LockedDatabase& db) {
  const CatalogueSnapshot catalogue = TRY(load_catalogue(db));
  return discover_feed_json(*catalogue);
}

// discover_feed_json writes the same keys in the same order by hand, so a key added, renamed or
// moved here or in serialize_section must change there too.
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
