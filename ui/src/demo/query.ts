// The demo's search filters and sort orders over pack summaries.

import type { CatalogQuery, PackSummary } from '../frame/types';

function searchText(summary: PackSummary): string {
  return [summary.name, summary.description, summary.creator.name, ...summary.tags, ...summary.categories]
    .join(' ')
    .toLowerCase();
}

const sharesAny = (wanted: string[] | undefined, held: string[]) =>
  !wanted || wanted.length === 0 || wanted.some((item) => held.includes(item));

export function demoMatchesQuery(summary: PackSummary, query: CatalogQuery): boolean {
  if (query.search) {
    const haystack = searchText(summary);
    const words = query.search.toLowerCase().split(/\s+/).filter(Boolean);
    if (!words.every((word) => haystack.includes(word))) return false;
  }
  if (!sharesAny(query.categories, summary.categories)) return false;
  if (!sharesAny(query.tags, summary.tags)) return false;
  if (query.interactiveOnly && !summary.interactive) return false;
  if (query.origins && query.origins.length > 0 && !query.origins.includes(summary.origin)) return false;
  if (query.onlyFavorites && !summary.favorite) return false;
  if (query.onlyInstalled && !summary.installed) return false;
  return true;
}

function trendingScore(summary: PackSummary): number {
  const score = Math.sqrt(summary.downloadCount) * (0.5 + summary.ratingAverage / 5);
  return score + (summary.featured ? 40 : 0) + (summary.staffPick ? 20 : 0);
}

type Compare = (a: PackSummary, b: PackSummary) => number;

const orders: Record<string, Compare> = {
  newest: (a, b) => (a.publishedAt < b.publishedAt ? 1 : a.publishedAt > b.publishedAt ? -1 : 0),
  mostDownloaded: (a, b) => b.downloadCount - a.downloadCount,
  highestRated: (a, b) => b.ratingAverage - a.ratingAverage || b.ratingCount - a.ratingCount,
  name: (a, b) => a.name.localeCompare(b.name),
};

/** Sorts a copy; an unknown key, "trending" included, sorts by the trending score. */
export function demoSortPacks(summaries: PackSummary[], sort: string | null | undefined): PackSummary[] {
  const compare = (sort && Object.hasOwn(orders, sort) ? orders[sort] : undefined) ??
    ((a: PackSummary, b: PackSummary) => trendingScore(b) - trendingScore(a));
  return [...summaries].sort(compare);
}
