// The demo's pack detail page content.

import type { PackDetail, PackSummary } from '../frame/types';
import type { PackSeed } from './catalogue';
import { bySupport, demoComponentChanges } from './changes';
import { demoSortPacks } from './query';
import { allDemoSummaries, summaryContext } from './summary';

const relatedCount = 4;

function isPresent<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined;
}

function related(summary: PackSummary, all: PackSummary[]): PackSummary[] {
  const shares = (other: PackSummary) =>
    other.categories.some((category) => summary.categories.includes(category)) ||
    other.tags.some((tag) => summary.tags.includes(tag));
  const candidates = all.filter((other) => other.id !== summary.id && shares(other));
  return demoSortPacks(candidates, 'mostDownloaded').slice(0, relatedCount);
}

export function demoPackDetail(pack: PackSeed): PackDetail {
  const all = allDemoSummaries(summaryContext());
  const summary = all.find((candidate) => candidate.id === pack.manifest.id)!;
  return {
    summary,
    manifest: pack.manifest,
    changes: demoComponentChanges(
      pack.manifest,
      bySupport(
        'Shown in preview. Applying it needs the Tamber desktop app.',
        'Reflected in preview. Download Tamber to apply it to your PC.',
      ),
    ),
    permissions: (pack.manifest.permissions ?? []).map((id) => ({
      id,
      label: id,
      explanation: `Uses the ${id} capability.`,
    })),
    versionHistory: (pack.listing.versionHistory ?? []).filter(isPresent),
    screenshots: (pack.listing.screenshots ?? []).filter(isPresent),
    related: related(summary, all),
    creatorPackCount: summary.creator.packCount,
  };
}
