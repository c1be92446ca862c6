// The fixed orders of the catalogue: the five sort keys a query may name, the
// three keys of the Discover sections, and the trending score. Every order is
// stable (ties keep the order in which the packs arrived) and never fails.
//
// The orders read a handful of facts of each pack. Callers gather them once per
// pack (SortFacts) and receive the order as positions, so a key such as a
// lower-cased name or a score is computed once per pack, not once per
// comparison, and the packs themselves are moved only once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamber {

/// The orders a catalogue query may ask for by name.
enum class CatalogSortKey { Trending, Newest, MostDownloaded, HighestRated, Name };

/// The orders of the Discover sections.
enum class SectionSortKey { Downloads, Newest, Rating };

/// The key that a query's `sort` text names, matched exactly; any other text,
/// the empty text and no text at all sort as Trending.
CatalogSortKey catalog_sort_key_from_text(std::optional<std::string_view> text);

/// What the orders read of one pack. The views must outlive the ordering call.
/// The two derived keys may be given when they were computed before (a kept
/// catalogue computes them once per pack); absent, they are computed here.
struct SortFacts {
  std::uint32_t download_count = 0;
  float rating_average = 0;
  std::uint32_t rating_count = 0;
  bool featured = false;
  bool staff_pick = false;
  std::string_view published_at{};
  std::string_view name{};
  std::optional<float> trending{};           // trending_score of the facts above
  std::optional<std::string_view> name_key{};  // the name, lower-cased
};

/// sqrt(downloads) × (rating / 5 + 0.5), plus 40 when featured and 20 for a
/// staff pick, in 32-bit floating point step by step.
float trending_score(std::uint32_t download_count, float rating_average, bool featured, bool staff_pick);

/// The stable order of the packs by the key, as positions into `facts`: the
/// first position is the pack that comes first. A score or rating that is not
/// a number sorts below every other value.
std::vector<std::size_t> stable_order(std::span<const SortFacts> facts, CatalogSortKey key);
std::vector<std::size_t> stable_order(std::span<const SortFacts> facts, SectionSortKey key);

/// The first `count` positions of stable_order, without ordering the rest.
std::vector<std::size_t> stable_order_first(std::span<const SortFacts> facts, SectionSortKey key, std::size_t count);

/// Rearranges `items` into `order` (positions as stable_order answers them).
template <class T>
void apply_order(std::vector<T>& items, const std::vector<std::size_t>& order) {
  std::vector<T> sorted;
  sorted.reserve(order.size());
  for (std::size_t position : order) sorted.push_back(std::move(items[position]));
  items = std::move(sorted);
}

}  // namespace tamber
