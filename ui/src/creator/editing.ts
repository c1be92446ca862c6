// Pure edits of a creator project's working manifest.

import type { ArtworkSpec, PackManifest } from '../frame/types';

export const artworkPatterns = [
  'grid',
  'rings',
  'scanlines',
  'topography',
  'particles',
  'arcs',
  'hexes',
  'circuit',
  'waves',
  'stars',
  'shelves',
  'bloom',
] as const;

export const defaultArtwork: ArtworkSpec = {
  angle: 135,
  stops: [
    { color: '#0A0B0F', at: 0 },
    { color: '#20233A', at: 1 },
  ],
  pattern: 'grid',
  accents: ['#8B5CF6'],
  intensity: 0.45,
  vignette: 0.4,
  seed: 1,
};

/** "Dark, Neo_Tokyo!, , Retro Wave" → ["dark", "neotokyo", "retrowave"]. */
export function normaliseTags(text: string): string[] {
  return text
    .split(',')
    .map((piece) => piece.trim().toLowerCase().replace(/[^a-z0-9-]/g, ''))
    .filter((tag) => tag.length > 0);
}

/**
 * Shallow-merges fields into the manifest. A new artwork also goes to every
 * generated wallpaper component (one without a source file), since the preview
 * and the install draw the wallpaper from the component, not from the cover.
 */
export function patchManifest(manifest: PackManifest, patch: Partial<PackManifest>): PackManifest {
  const next = { ...manifest, ...patch };
  if (patch.artwork) {
    const artwork = patch.artwork;
    next.components = (next.components ?? []).map((component) =>
      component.type === 'wallpaper' && !component.source ? { ...component, artwork } : component,
    );
  }
  return next;
}

/** Replaces the first or last stop's colour; the result always has exactly those two stops. */
export function withStopColour(artwork: ArtworkSpec, which: 'start' | 'end', color: string): ArtworkSpec {
  const first = artwork.stops[0] ?? defaultArtwork.stops[0];
  const last = artwork.stops[artwork.stops.length - 1] ?? defaultArtwork.stops[1];
  const stops = which === 'start' ? [{ ...first, color }, last] : [first, { ...last, color }];
  return { ...artwork, stops };
}

export const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;
