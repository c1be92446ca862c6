import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { DiscoverFeed, PackPreview, PackSummary } from '../frame/types';
import { demoCatalogue } from './catalogue';
import { demoInvoke } from './demoInvoke';

const webRoot = path.join(import.meta.dirname, '../../../catalogue/web');

describe('the demo on the built-in catalogue', () => {
  it('knows every author it lists', () => {
    const creators = new Set(demoCatalogue.creators.map((creator) => creator.id));
    const unknown = demoCatalogue.packs.map((pack) => pack.manifest.author.id).filter((id) => !creators.has(id));
    expect(unknown).toEqual([]);
  });

  it('features the first featured pack and lists every pack', async () => {
    const feed = (await demoInvoke('catalog_discover')) as DiscoverFeed;
    expect(feed.totalPacks).toBe(13);
    expect(feed.featured?.id).toBe('orbital-night');
    expect(feed.sections[0].packs[0].id).toBe('ocean-glass');
    expect(((await demoInvoke('catalog_search', { query: {} })) as PackSummary[]).length).toBe(13);
  });

  it('points the built-in pack at images that ship with the page', async () => {
    const preview = (await demoInvoke('preview_build', { packId: 'tamber-pack1' })) as PackPreview;
    const paths = preview.cursors.map((cursor) => cursor.path);
    expect(paths).toHaveLength(3);
    for (const url of paths) {
      expect(url).toMatch(/^\/packs\/tamber-pack1\//);
      expect(fs.existsSync(webRoot + url)).toBe(true);
    }
  });
});
