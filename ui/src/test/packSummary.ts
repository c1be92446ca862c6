import type { AppBootstrap, PackSummary } from '../frame/types';

/** A pack summary with plain defaults; tests override what they look at. */
export function packSummary(fields: Partial<PackSummary> = {}): PackSummary {
  return {
    id: 'alpha',
    name: 'Alpha Orbit',
    version: '1.0.0',
    description: 'A launch window over the night sky.',
    origin: 'bundled',
    creator: { id: 'north', name: 'North Studio', bio: null, url: null, joinedAt: '2025-03-14T09:00:00Z', packCount: 1 },
    tags: [],
    categories: [],
    platforms: ['windows'],
    interactive: false,
    ratingAverage: 4.5,
    ratingCount: 10,
    downloadCount: 1200,
    featured: false,
    staffPick: false,
    publishedAt: '2026-01-01T00:00:00Z',
    updatedAt: '2026-01-01T00:00:00Z',
    sizeBytes: 1000,
    sizeDisplay: '1.0 KB',
    tagline: null,
    artwork: null,
    imagePath: null,
    favorite: false,
    installed: false,
    validationState: 'valid',
    compatible: true,
    ...fields,
  };
}

export const testBootstrap = {
  appVersion: '1.0.1',
  sandboxed: true,
  modeNotice: 'Safe Simulation Mode is on.',
  settings: { uiScale: 1, reducedMotion: false },
} as AppBootstrap;
