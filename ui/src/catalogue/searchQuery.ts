// How the Search page turns its address into the catalogue query it sends.

import type { CatalogQuery, SortKey } from '../frame/types';

export const searchSortOptions: { value: SortKey; label: string }[] = [
  { value: 'trending', label: 'Trending' },
  { value: 'newest', label: 'Newest' },
  { value: 'mostDownloaded', label: 'Most downloaded' },
  { value: 'highestRated', label: 'Highest rated' },
  { value: 'name', label: 'Name' },
];

/** What a Discover section's "See all" adds to the query. */
export const searchSectionPresets: Record<string, CatalogQuery> = {
  interactive: { interactiveOnly: true },
  new: { sort: 'newest' },
  staff: { sort: 'highestRated' },
  trending: { sort: 'mostDownloaded' },
};

const categorySections = ['minimal', 'gaming', 'developer', 'sciFi', 'cozy', 'dark', 'retro'];

/** The query the page starts from: the text `q`, trending order, and what `section` asks for. */
export function initialSearchQuery(params: URLSearchParams): CatalogQuery {
  const section = params.get('section');
  const query: CatalogQuery = {
    search: params.get('q') ?? '',
    sort: 'trending',
    categories: section && categorySections.includes(section) ? [section] : [],
  };
  const preset = section && Object.hasOwn(searchSectionPresets, section) ? searchSectionPresets[section] : undefined;
  return { ...query, ...preset };
}

/** Interactive counts as one filter, each category as one; the text and the sort do not count. */
export function activeFilterCount(query: CatalogQuery): number {
  return (query.interactiveOnly ? 1 : 0) + (query.categories?.length ?? 0);
}

/** Adds a category at the end, or removes it, keeping the order of the others. */
export function toggleCategory(categories: string[], category: string): string[] {
  return categories.includes(category) ? categories.filter((id) => id !== category) : [...categories, category];
}
