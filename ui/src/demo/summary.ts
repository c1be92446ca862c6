// Pack summaries as the demo lists them, built afresh from the catalogue and the
// stored favourites and applied pack at every command.

import type { ArtworkSpec, CreatorSummary, PackManifest, PackSummary } from '../frame/types';
import { demoCatalogue, type PackSeed } from './catalogue';
import { loadFavorites, loadInstalled } from './storage';

/** Packs whose files ship with the web assets under /packs/<id>/. */
export const demoAssetPackIds: ReadonlySet<string> = new Set(['tamber-pack1']);

export function demoPackAssetUrl(packId: string, path: string | null | undefined): string | undefined {
  if (!path || !demoAssetPackIds.has(packId)) return undefined;
  return `/packs/${packId}/${path}`;
}

export function formatByteSize(bytes: number): string {
  const units = ['B', 'KB', 'MB', 'GB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return unit === 0 ? `${value} B` : `${value.toFixed(1)} ${units[unit]}`;
}

/** The manifest's artwork, else that of its first wallpaper component. */
export function packCoverArtwork(manifest: PackManifest): ArtworkSpec | null {
  if (manifest.artwork) return manifest.artwork;
  const wallpaper = manifest.components?.find((component) => component.type === 'wallpaper');
  return wallpaper?.artwork ?? null;
}

export function isInteractive(manifest: PackManifest): boolean {
  return (manifest.components ?? []).some(
    (component) => component.type === 'desktopWidget' || component.type === 'desktopOverlay',
  );
}

/** What every summary of one answer shares, read from storage once. */
export interface SummaryContext {
  favorites: ReadonlySet<string>;
  installed: string | null;
  joinedAt: string;
}

export function summaryContext(): SummaryContext {
  return { favorites: new Set(loadFavorites()), installed: loadInstalled(), joinedAt: new Date().toISOString() };
}

function creatorOf(manifest: PackManifest, context: SummaryContext): CreatorSummary {
  const authorId = manifest.author.id;
  const packCount = demoCatalogue.packs.filter((pack) => pack.manifest.author.id === authorId).length;
  const seed = demoCatalogue.creators.find((creator) => creator.id === authorId);
  if (!seed) return { id: authorId, name: authorId, bio: null, url: null, joinedAt: context.joinedAt, packCount };
  return {
    id: seed.id,
    name: seed.name,
    bio: seed.bio ?? null,
    url: seed.url ?? null,
    joinedAt: seed.joinedAt,
    packCount,
  };
}

export function demoPackSummary(pack: PackSeed, context: SummaryContext): PackSummary {
  const { manifest, listing } = pack;
  const sizeBytes = listing.sizeBytes ?? 0;
  return {
    id: manifest.id,
    name: manifest.name,
    version: manifest.version,
    description: manifest.description,
    origin: 'bundled',
    creator: creatorOf(manifest, context),
    tags: manifest.tags ?? [],
    categories: listing.categories ?? [],
    platforms: manifest.supportedPlatforms,
    interactive: isInteractive(manifest),
    ratingAverage: listing.ratingAverage ?? 0,
    ratingCount: listing.ratingCount ?? 0,
    downloadCount: listing.downloadCount ?? 0,
    featured: listing.featured ?? false,
    staffPick: listing.staffPick ?? false,
    publishedAt: listing.publishedAt ?? '',
    updatedAt: listing.updatedAt ?? '',
    sizeBytes,
    sizeDisplay: formatByteSize(sizeBytes),
    tagline: listing.tagline ?? null,
    artwork: packCoverArtwork(manifest),
    imagePath: demoPackAssetUrl(manifest.id, manifest.thumbnail) ?? null,
    favorite: context.favorites.has(manifest.id),
    installed: context.installed === manifest.id,
    validationState: 'valid',
    compatible: true,
  };
}

export function allDemoSummaries(context: SummaryContext = summaryContext()): PackSummary[] {
  return demoCatalogue.packs.map((pack) => demoPackSummary(pack, context));
}

export function findDemoPack(packId: string): PackSeed | undefined {
  return demoCatalogue.packs.find((pack) => pack.manifest.id === packId);
}
