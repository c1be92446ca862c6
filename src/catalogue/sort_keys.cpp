/*
 * Turns the facts of packs into an order of positions, leaving the packs themselves untouched.
 * stable_order picks a helper by key; each helper hands a comparison over positions to stable_by,
 * which sorts the positions 0 to n-1 and so keeps ties in arrival order. Trending and name first
 * collect one derived key per pack, taking the given one where there is one. stable_order_first
 * reaches the same front of the order through a partial sort, which needs its own tie rule.
 */
#include "catalogue/sort_keys.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "core/unicode_case.h"

namespace tamber {
namespace {

// Indexed by CatalogSortKey: the position of a matching name is cast straight to the enum, so both
// lists must keep the same order.
constexpr std::string_view kSortKeyNames[] = {"trending", "newest", "mostDownloaded", "highestRated", "name"};

// A strict weak order with every NaN equal to every other and below all
// numbers; a plain `>` on a NaN would break the sort's precondition.
bool greater_nan_lowest(float a, float b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a > b;
}

// A plain == is false for two NaNs; by_highest_rated would then take them as different ratings and
// skip the rating count that should part them.
bool equal_nan_lowest(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::vector<std::size_t> identity_order(std::size_t size) {
  std::vector<std::size_t> order(size);
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

// `before` receives positions, not facts, and must be a strict weak order. Facts with downloads 5,
// 9, 5 sorted by downloads give 1, 0, 2: the two equal packs stay in arrival order.
template <class Before>
std::vector<std::size_t> stable_by(std::size_t size, Before before) {
  std::vector<std::size_t> order = identity_order(size);
  if (size >= 2) std::stable_sort(order.begin(), order.end(), before);
  return order;
}

std::vector<std::size_t> by_trending(std::span<const SortFacts> facts) {
  std::vector<float> scores;
  scores.reserve(facts.size());
  for (const SortFacts& f : facts)
    scores.push_back(f.trending ? *f.trending : trending_score(f.download_count, f.rating_average, f.featured, f.staff_pick));
  return stable_by(facts.size(), [&](std::size_t a, std::size_t b) { return greater_nan_lowest(scores[a], scores[b]); });
}

std::vector<std::size_t> by_newest(std::span<const SortFacts> facts) {
  // Compared as texts: the system's one timestamp form orders like time.
  return stable_by(facts.size(),
                   [&](std::size_t a, std::size_t b) { return facts[a].published_at > facts[b].published_at; });
}

std::vector<std::size_t> by_downloads(std::span<const SortFacts> facts) {
  return stable_by(facts.size(),
                   [&](std::size_t a, std::size_t b) { return facts[a].download_count > facts[b].download_count; });
}

// The rating count decides between equal averages: 4.5 from 200 ratings comes before 4.5 from 10.
// by_rating has no such second key and leaves these two as they arrived.
std::vector<std::size_t> by_highest_rated(std::span<const SortFacts> facts) {
  return stable_by(facts.size(), [&](std::size_t a, std::size_t b) {
    const float ra = facts[a].rating_average;
    const float rb = facts[b].rating_average;
    if (!equal_nan_lowest(ra, rb)) return greater_nan_lowest(ra, rb);
    return facts[a].rating_count > facts[b].rating_count;
  });
}

std::vector<std::size_t> by_rating(std::span<const SortFacts> facts) {
  return stable_by(facts.size(), [&](std::size_t a, std::size_t b) {
    return greater_nan_lowest(facts[a].rating_average, facts[b].rating_average);
  });
}

std::vector<std::size_t> by_name(std::span<const SortFacts> facts) {
  std::vector<std::string> lowered;
  std::vector<std::string_view> names;
  // This reserve is needed for correctness, not just speed: `names` holds views into these
  // strings, and a growing vector would move them, which invalidates views of short strings stored
  // inside the string object.
  lowered.reserve(facts.size());
  names.reserve(facts.size());
  for (const SortFacts& f : facts) {
    if (f.name_key) {
      names.push_back(*f.name_key);
    } else {
      names.push_back(lowered.emplace_back(unicode_lowercase(f.name)));
    }
  }
  // Names compare byte by byte, with no locale: "item 10" comes before "item 2".
  return stable_by(facts.size(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
}

// The section orders as "comes before" relations; ties are left to the caller.
bool section_before(const SortFacts& a, const SortFacts& b, SectionSortKey key) {
  switch (key) {
    case SectionSortKey::Downloads: return a.download_count > b.download_count;
    case SectionSortKey::Newest: return a.published_at > b.published_at;
    case SectionSortKey::Rating: return greater_nan_lowest(a.rating_average, b.rating_average);
  }
  return false;
}

}  // namespace

CatalogSortKey catalog_sort_key_from_text(std::optional<std::string_view> text) {
  if (!text) return CatalogSortKey::Trending;
  for (std::size_t i = 0; i < std::size(kSortKeyNames); ++i) {
    if (*text == kSortKeyNames[i]) return static_cast<CatalogSortKey>(i);
  }
  return CatalogSortKey::Trending;
}

float trending_score(std::uint32_t download_count, float rating_average, bool featured, bool staff_pick) {
  const auto downloads = static_cast<float>(download_count);
  const float root = std::sqrt(downloads);
  const float rating_factor = rating_average / 5.0f + 0.5f;
  float score = root * rating_factor;
  if (featured) score += 40.0f;
  if (staff_pick) score += 20.0f;
  return score;
}

std::vector<std::size_t> stable_order(std::span<const SortFacts> facts, CatalogSortKey key) {
  switch (key) {
    case CatalogSortKey::Trending: return by_trending(facts);
    case CatalogSortKey::Newest: return by_newest(facts);
    case CatalogSortKey::MostDownloaded: return by_downloads(facts);
    case CatalogSortKey::HighestRated: return by_highest_rated(facts);
    case CatalogSortKey::Name: return by_name(facts);
  }
  return identity_order(facts.size());
}

std::vector<std::size_t> stable_order(std::span<const SortFacts> facts, SectionSortKey key) {
  switch (key) {
    case SectionSortKey::Downloads: return by_downloads(facts);
    case SectionSortKey::Newest: return by_newest(facts);
    case SectionSortKey::Rating: return by_rating(facts);
  }
  return identity_order(facts.size());
}

std::vector<std::size_t> stable_order_first(std::span<const SortFacts> facts, SectionSortKey key, std::size_t count) {
  std::vector<std::size_t> order = identity_order(facts.size());
  // Keeps the middle iterator of the partial sort within the range: asking for 10 of 3 packs
  // orders and answers all 3.
  count = std::min(count, order.size());
  // A tie goes to the earlier position, exactly as the stable sort leaves it.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                    [&](std::size_t a, std::size_t b) {
                      // std::partial_sort is not stable, so the relation is tried both ways; when
                      // neither pack comes before the other, the lower position wins. No two
                      // positions are equal, which leaves exactly one possible order.
                      if (section_before(facts[a], facts[b], key)) return true;
                      if (section_before(facts[b], facts[a], key)) return false;
                      return a < b;
                    });
  order.resize(count);
  return order;
}

}  // namespace tamber
