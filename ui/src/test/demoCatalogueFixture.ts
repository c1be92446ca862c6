import type { DemoCatalogue } from '../demo/catalogue';
import type { ArtworkSpec } from '../frame/types';

const artwork: ArtworkSpec = {
  angle: 135,
  stops: [
    { color: '#000000', at: 0 },
    { color: '#334455', at: 1 },
  ],
  pattern: 'stars',
  accents: ['#ffffff'],
  intensity: 0.5,
  vignette: 0.3,
  seed: 7,
};

const palette = {
  primary: '#22D3EE',
  secondary: '#A78BFA',
  background: '#050608',
  surface: '#101218',
  text: '#EEEEEE',
  muted: '#777777',
};

/** A small catalogue whose numbers make the demo's orders easy to check. */
export const fixtureCatalogue: DemoCatalogue = {
  creators: [
    { id: 'tamber', name: 'Tamber', bio: 'Your own pack studio.', joinedAt: '2026-08-10T09:00:00.000Z' },
    { id: 'north', name: 'North Studio', bio: 'Cold light.', url: 'https://north.example', joinedAt: '2025-03-14T09:00:00.000Z' },
  ],
  packs: [
    {
      manifest: {
        schemaVersion: 1,
        id: 'alpha',
        name: 'Alpha Orbit',
        version: '1.0.0',
        description: 'A launch window over the night sky.',
        author: { id: 'north', name: 'North Studio' },
        license: 'Tamber Standard License',
        supportedPlatforms: ['windows'],
        tags: ['space', 'minimal'],
        minimumAppVersion: '0.1.0',
        permissions: ['wallpaper'],
        components: [{ id: 'wall', type: 'wallpaper', platform: 'windows', target: 'desktop', artwork }],
      },
      listing: {
        categories: ['minimal', 'sciFi'],
        ratingAverage: 4,
        ratingCount: 10,
        downloadCount: 100,
        featured: true,
        publishedAt: '2025-11-04T10:00:00.000Z',
        sizeBytes: 1536,
        tagline: 'Up and away.',
        versionHistory: [{ version: '1.0.0', date: '2025-11-04T10:00:00.000Z', notes: 'First release.' }, null],
        screenshots: [artwork],
      },
    },
    {
      manifest: {
        schemaVersion: 1,
        id: 'beta',
        name: 'Beta Terminal',
        version: '2.0.1',
        description: 'Phosphor green all the way down.',
        author: { id: 'ghost', name: 'Ghost' },
        license: 'Tamber Standard License',
        supportedPlatforms: ['windows', 'linux'],
        tags: ['terminal', 'dark'],
        minimumAppVersion: '0.1.0',
        components: [
          {
            id: 'clock',
            type: 'desktopWidget',
            platform: 'shared',
            target: 'desktopLayer',
            label: 'Green clock',
            widget: {
              type: 'clock',
              position: { x: 10, y: 10, anchor: 'topRight' },
              size: { width: 200, height: 80 },
              appearance: {
                surface: 'glass',
                accent: '#00ff00',
                background: '#000000',
                foreground: '#00ff00',
                cornerRadius: 8,
                opacity: 1,
              },
            },
          },
          { id: 'frame', type: 'windowAppearance', platform: 'windows', target: 'windowFrames', palette },
        ],
      },
      listing: {
        categories: ['developer', 'dark'],
        ratingAverage: 5,
        ratingCount: 3,
        downloadCount: 2500,
        publishedAt: '2026-01-01T10:00:00.000Z',
      },
    },
    {
      manifest: {
        schemaVersion: 1,
        id: 'gamma',
        name: 'Gamma Library',
        version: '1.1.1',
        description: 'Lamplight and old bindings.',
        author: { id: 'north', name: 'North Studio' },
        license: 'Tamber Standard License',
        supportedPlatforms: ['windows'],
        tags: ['reading'],
        minimumAppVersion: '0.1.0',
        components: [
          { id: 'lock', type: 'lockScreenWallpaper', platform: 'windows', target: 'lockScreen', artwork },
          { id: 'colours', type: 'accentPalette', platform: 'windows', target: 'appTheme', palette },
          {
            id: 'sounds',
            type: 'soundScheme',
            platform: 'shared',
            target: 'systemSounds',
            sounds: [{ event: 'startup', source: 'shared/sounds/startup.wav' }],
          },
        ],
      },
      listing: {
        categories: ['cozy', 'minimal'],
        ratingAverage: 4.5,
        ratingCount: 40,
        downloadCount: 400,
        staffPick: true,
        publishedAt: '2025-10-21T10:00:00.000Z',
      },
    },
    {
      manifest: {
        schemaVersion: 1,
        id: 'tamber-pack1',
        name: 'Tamber Cursor Pack',
        version: '1.0.0',
        description: 'Your custom cursors.',
        author: { id: 'tamber', name: 'Tamber' },
        license: 'All rights reserved',
        supportedPlatforms: ['windows'],
        tags: ['cursors'],
        minimumAppVersion: '0.1.0',
        thumbnail: 'windows/window_outline.png',
        components: [
          {
            id: 'cursors',
            type: 'cursorSet',
            platform: 'windows',
            target: 'systemCursors',
            cursors: [{ role: 'arrow', source: 'windows/cursors/arrow.png' }],
          },
        ],
      },
      listing: { categories: ['minimal'], ratingAverage: 5, ratingCount: 1, downloadCount: 1, featured: true },
    },
  ],
};
