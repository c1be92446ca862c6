import { describe, expect, it } from 'vitest';
import type { PackComponent, PackManifest } from '../frame/types';
import { defaultArtwork, normaliseTags, patchManifest, plural, withStopColour } from './editing';

describe('normaliseTags', () => {
  it.each([
    ['Dark, Neo_Tokyo!, , Retro Wave', ['dark', 'neotokyo', 'retrowave']],
    ['lo-fi,  CRT ,', ['lo-fi', 'crt']],
    [' , ,', []],
    ['ünï, 90s', ['n', '90s']],
  ])('%j gives %j', (text, tags) => {
    expect(normaliseTags(text)).toEqual(tags);
  });
});

describe('patchManifest', () => {
  const wallpaper: PackComponent = {
    id: 'wall',
    type: 'wallpaper',
    platform: 'windows',
    target: 'desktop',
    artwork: defaultArtwork,
  } as PackComponent;
  const photo = { ...wallpaper, id: 'photo', artwork: undefined, source: 'wallpapers/photo.png' } as PackComponent;
  const accent = { id: 'accent', type: 'accentPalette', platform: 'windows', target: 'appTheme' } as PackComponent;
  const manifest = { name: 'Neon', components: [wallpaper, photo, accent] } as unknown as PackManifest;

  it('gives a new artwork to the generated wallpaper components as well as the cover', () => {
    const artwork = { ...defaultArtwork, pattern: 'hexes' as const, seed: 42 };
    const next = patchManifest(manifest, { artwork });
    expect(next.artwork).toEqual(artwork);
    expect(next.components?.[0].artwork).toEqual(artwork);
    // A wallpaper drawn from a file and the other components are left as they were.
    expect(next.components?.[1]).toBe(photo);
    expect(next.components?.[2]).toBe(accent);
  });

  it('leaves components alone for other fields and never changes its input', () => {
    const next = patchManifest(manifest, { name: 'Neon 2' });
    expect(next.name).toBe('Neon 2');
    expect(next.components).toBe(manifest.components);
    expect(manifest.name).toBe('Neon');
  });
});

describe('withStopColour', () => {
  it('keeps only the first and last of three stops', () => {
    const artwork = {
      ...defaultArtwork,
      stops: [
        { color: '#000000', at: 0 },
        { color: '#ff0000', at: 0.5 },
        { color: '#ffffff', at: 1 },
      ],
    };
    expect(withStopColour(artwork, 'end', '#00ff00').stops).toEqual([
      { color: '#000000', at: 0 },
      { color: '#00ff00', at: 1 },
    ]);
    expect(withStopColour(artwork, 'start', '#123456').stops).toEqual([
      { color: '#123456', at: 0 },
      { color: '#ffffff', at: 1 },
    ]);
  });
});

it('writes the singular only for one', () => {
  expect([0, 1, 3].map((n) => plural(n, 'asset'))).toEqual(['0 assets', '1 asset', '3 assets']);
});
