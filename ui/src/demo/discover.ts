// The demo's Discover feed: four fixed sections, then one per category that has packs.

import type { DiscoverFeed, DiscoverSection, PackSummary } from '../frame/types';
import { demoSortPacks } from './query';
import { allDemoSummaries } from './summary';

const sectionSize = 8;

interface SectionRecipe {
  id: string;
  title: string;
  subtitle: string;
  keep: (summary: PackSummary) => boolean;
  sort: string;
}

const everyPack = () => true;

const fixedSections: SectionRecipe[] = [
  { id: 'trending', title: 'Trending packs', subtitle: 'What people are applying this week', keep: everyPack, sort: 'mostDownloaded' },
  {
    id: 'interactive',
    title: 'Interactive packs',
    subtitle: 'Widgets and overlays you can actually use',
    keep: (summary) => summary.interactive,
    sort: 'highestRated',
  },
  { id: 'new', title: 'New releases', subtitle: 'Recently published', keep: everyPack, sort: 'newest' },
  {
    id: 'staff',
    title: 'Staff picks',
    subtitle: 'Hand-checked for coherence',
    keep: (summary) => summary.staffPick,
    sort: 'highestRated',
  },
];

const categorySections: [id: string, title: string, subtitle: string][] = [
  ['minimal', 'Minimal', 'Quiet desktops'],
  ['gaming', 'Gaming', 'High contrast, built for a battlestation'],
  ['developer', 'Developer', 'Made for the terminal'],
  ['sciFi', 'Sci-fi', 'Instrument panels and cold light'],
  ['cozy', 'Cozy', 'Warm and soft'],
  ['dark', 'Dark', 'Deep backgrounds'],
  ['retro', 'Retro', 'Older screens, reinterpreted'],
];

function section(summaries: PackSummary[], recipe: SectionRecipe): DiscoverSection {
  const packs = demoSortPacks(summaries.filter(recipe.keep), recipe.sort).slice(0, sectionSize);
  return { id: recipe.id, title: recipe.title, subtitle: recipe.subtitle, packs };
}

export function demoDiscover(): DiscoverFeed {
  const summaries = allDemoSummaries();
  const sections = fixedSections.map((recipe) => section(summaries, recipe));
  for (const [id, title, subtitle] of categorySections) {
    const keep = (summary: PackSummary) => summary.categories.includes(id);
    if (summaries.some(keep)) sections.push(section(summaries, { id, title, subtitle, keep, sort: 'mostDownloaded' }));
  }
  return {
    featured: summaries.find((summary) => summary.featured) ?? null,
    sections,
    totalPacks: summaries.length,
  };
}
