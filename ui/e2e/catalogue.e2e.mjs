// The catalogue over the headless host, on the built-in catalogue seeded at
// start: the orders of search, sort keys, filters and Discover, favourites,
// the detail and preview of the built-in cursor pack, and deleting packs.
// Expected orders are worked out here from the answered fields with the
// catalogue's own rules, and the trending order is also pinned by hand.
import assert from 'node:assert/strict';

import { invoke, test, withHost } from './lib.mjs';

const SUMMARY_KEYS = [
  'id', 'name', 'version', 'description', 'origin', 'creator', 'tags', 'categories', 'platforms', 'interactive',
  'ratingAverage', 'ratingCount', 'downloadCount', 'featured', 'staffPick', 'publishedAt', 'updatedAt', 'sizeBytes',
  'sizeDisplay', 'tagline', 'artwork', 'imagePath', 'favorite', 'installed', 'validationState', 'compatible',
];

// Every built-in pack, highest trending score first.
const TRENDING = [
  'ocean-glass', 'orbital-night', 'quiet-library', 'neon-terminal', 'ember-grid', 'frost-signal', 'moss-archive',
  'lunar-minimal', 'mono-studio', 'crimson-core', 'retro-circuit', 'pixel-workshop', 'tamber-pack1',
];

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

const search = (host, query) => ok(host, 'catalog_search', { query });
const ids = (summaries) => summaries.map((summary) => summary.id);

// The score in 32-bit floats, one rounding per step as the backend computes it.
function trendingScore(pack) {
  const f = Math.fround;
  let score = f(f(Math.sqrt(f(pack.downloadCount))) * f(f(f(pack.ratingAverage) / 5) + 0.5));
  if (pack.featured) score = f(score + 40);
  if (pack.staffPick) score = f(score + 20);
  return score;
}

// Array.prototype.sort is stable, as the catalogue's orders are.
const sorted = (packs, before) => [...packs].sort(before);
const byTrending = (a, b) => trendingScore(b) - trendingScore(a);
const byDownloads = (a, b) => b.downloadCount - a.downloadCount;
const byRating = (a, b) => b.ratingAverage - a.ratingAverage;
const byNewest = (a, b) => (a.publishedAt === b.publishedAt ? 0 : a.publishedAt < b.publishedAt ? 1 : -1);
const byHighestRated = (a, b) => byRating(a, b) || b.ratingCount - a.ratingCount;
const byName = (a, b) => {
  const [x, y] = [a.name.toLowerCase(), b.name.toLowerCase()];
  return x === y ? 0 : Buffer.compare(Buffer.from(x), Buffer.from(y));
};

function searchText(pack) {
  return [pack.name, pack.description, pack.creator.name, pack.tags.join(' '), pack.categories.join(' ')]
    .map((part) => part.toLowerCase())
    .join(' ');
}

function matches(pack, words) {
  const pieces = words.trim().toLowerCase().split(/\s+/u).filter(Boolean);
  return pieces.every((piece) => searchText(pack).includes(piece));
}

test('an empty query answers every built-in pack in trending order', async () => {
  await withHost(async (host) => {
    const packs = await search(host, {});
    assert.deepEqual(ids(packs), TRENDING);
    assert.deepEqual(ids(sorted(packs, byTrending)), TRENDING);
    for (const pack of packs) {
      assert.deepEqual(Object.keys(pack), SUMMARY_KEYS);
      assert.equal(pack.origin, 'bundled');
      assert.equal(pack.favorite, false);
      assert.equal(pack.installed, false);
    }
    const cursors = packs.find((pack) => pack.id === 'tamber-pack1');
    assert.match(cursors.imagePath, /[\\/]packs[\\/]bundled[\\/]tamber-pack1[\\/]windows[\\/]window_outline\.png$/);
    assert.equal(cursors.creator.packCount, 1);
    assert.equal(packs.find((pack) => pack.id === 'orbital-night').creator.packCount, 2);
  });
});

test('each sort key orders the catalogue, and any other text sorts as trending', async () => {
  await withHost(async (host) => {
    const trending = await search(host, {});
    const orders = { newest: byNewest, mostDownloaded: byDownloads, highestRated: byHighestRated, name: byName };
    for (const [sort, before] of Object.entries(orders)) {
      assert.deepEqual(ids(await search(host, { sort })), ids(sorted(trending, before)), sort);
    }
    assert.deepEqual(ids(await search(host, { sort: 'highestRated' })).slice(0, 3), [
      'tamber-pack1', 'ocean-glass', 'quiet-library',
    ]);
    for (const sort of ['Name', '', 'rating', null]) {
      assert.deepEqual(ids(await search(host, { sort })), TRENDING, String(sort));
    }
  });
});

test('filters keep packs matching any entry of each list and all of the flags', async () => {
  await withHost(async (host) => {
    const all = await search(host, {});
    const keep = (predicate) => ids(all.filter(predicate));
    const cases = [
      [{ categories: ['gaming', 'retro'] }, (p) => p.categories.some((c) => c === 'gaming' || c === 'retro')],
      [{ categories: ['Gaming'] }, () => false],
      [{ tags: ['dark', 'cursors'] }, (p) => p.tags.some((t) => t === 'dark' || t === 'cursors')],
      [{ platforms: ['linux'] }, (p) => p.platforms.includes('linux')],
      [{ interactiveOnly: true }, (p) => p.interactive],
      [{ origins: ['imported', 'created'] }, () => false],
      [{ origins: ['bundled'], platforms: ['macos'], interactiveOnly: true }, (p) => p.platforms.includes('macos') && p.interactive],
      [{ onlyInstalled: true }, () => false],
    ];
    for (const [query, predicate] of cases) {
      assert.deepEqual(ids(await search(host, query)), keep(predicate), JSON.stringify(query));
    }
    assert.deepEqual(ids(await search(host, { platforms: ['linux'] })), ['neon-terminal', 'frost-signal', 'mono-studio']);
    assert.deepEqual(await search(host, { limit: 0 }), []);
    assert.deepEqual(ids(await search(host, { limit: 3, sort: 'name' })), ids(sorted(all, byName)).slice(0, 3));
    assert.deepEqual(ids(await search(host, { limit: 3, categories: ['developer'] })), keep((p) => p.categories.includes('developer')));
  });
});

test('search words must all occur in name, description, creator, tags or categories', async () => {
  await withHost(async (host) => {
    const all = await search(host, {});
    const words = ['neon', '  GRID \t neon ', 'scifi', 'sci-fi', 'northlight', 'ARCADE tape', 'cursor', '1.2.0', 'orbital-night', ' \n '];
    for (const text of words) {
      const expected = ids(all.filter((pack) => matches(pack, text)));
      assert.deepEqual(ids(await search(host, { search: text })), expected, JSON.stringify(text));
    }
    assert.deepEqual(ids(await search(host, { search: 'northlight' })), ['orbital-night', 'lunar-minimal']);
    assert.deepEqual(await search(host, { search: 'orbital-night' }), []);
    assert.equal((await search(host, { search: ' \n ' })).length, TRENDING.length);
  });
});

test('a query that does not decode is refused before any work', async () => {
  await withHost(async (host) => {
    const refused = await invoke(host, 'catalog_search', { query: { limit: -1 } });
    assert.equal(refused.status, 400);
    assert.equal(refused.json, 'invalid args `query` for command `catalog_search`: invalid value: integer `-1`, expected u32');
    const missing = await invoke(host, 'catalog_search', {});
    assert.equal(missing.status, 400);
    assert.equal(missing.json, 'invalid args `query` for command `catalog_search`: command catalog_search missing required key query');
  });
});

test('discover: featured pack, fixed sections, category sections and the pack count', async () => {
  await withHost(async (host) => {
    const trending = await search(host, {});
    const feed = await ok(host, 'catalog_discover');
    assert.deepEqual(Object.keys(feed), ['featured', 'sections', 'totalPacks']);
    assert.equal(feed.featured.id, 'ocean-glass');
    assert.equal(feed.totalPacks, 13);

    const section = (predicate, before) => ids(sorted(trending.filter(predicate), before).slice(0, 8));
    const expected = [
      ['trending', 'Trending packs', 'What people are applying this week', section(() => true, byDownloads)],
      ['interactive', 'Interactive packs', 'Widgets and overlays you can actually use', section((p) => p.interactive, byRating)],
      ['new', 'New releases', 'Recently published', section(() => true, byNewest)],
      ['staff', 'Staff picks', 'Hand-checked for coherence and restraint', section((p) => p.staffPick, byRating)],
      ['minimal', 'Minimal', 'Quiet desktops with very little on them'],
      ['gaming', 'Gaming', 'High contrast, built for a battlestation'],
      ['developer', 'Developer', 'Made for people who live in a terminal'],
      ['sciFi', 'Sci-fi', 'Instrument panels and cold light'],
      ['cozy', 'Cozy', 'Warm, soft, and easy on a late evening'],
      ['dark', 'Dark', 'Deep backgrounds and low glare'],
      ['retro', 'Retro', 'Older screens, reinterpreted'],
    ];
    assert.deepEqual(feed.sections.map((s) => s.id), expected.map(([id]) => id));
    for (const [id, title, subtitle, packs] of expected) {
      const got = feed.sections.find((s) => s.id === id);
      assert.deepEqual(Object.keys(got), ['id', 'title', 'subtitle', 'packs']);
      assert.equal(got.title, title);
      assert.equal(got.subtitle, subtitle);
      const wanted = packs ?? section((p) => p.categories.includes(id), byDownloads);
      assert.deepEqual(ids(got.packs), wanted, id);
    }
    // Ocean Glass leads the feed, yet "trending" orders by downloads alone.
    assert.deepEqual(ids(feed.sections[0].packs).slice(0, 3), ['ocean-glass', 'orbital-night', 'quiet-library']);
  });
});

test('favourites toggle, show in summaries and filter', async () => {
  await withHost(async (host) => {
    assert.equal(await ok(host, 'catalog_toggle_favorite', { packId: 'moss-archive' }), true);
    assert.equal(await ok(host, 'catalog_toggle_favorite', { packId: 'neon-terminal' }), true);
    const favourites = await search(host, { onlyFavorites: true });
    assert.deepEqual(ids(favourites), ['neon-terminal', 'moss-archive']);
    assert.ok(favourites.every((pack) => pack.favorite));
    assert.deepEqual(ids(await search(host, { onlyFavorites: true, categories: ['cozy'] })), ['moss-archive']);
    const detail = await ok(host, 'catalog_pack', { packId: 'moss-archive' });
    assert.equal(detail.summary.favorite, true);

    assert.equal(await ok(host, 'catalog_toggle_favorite', { packId: 'moss-archive' }), false);
    assert.deepEqual(ids(await search(host, { onlyFavorites: true })), ['neon-terminal']);

    const unknown = await invoke(host, 'catalog_toggle_favorite', { packId: 'no-such-pack' });
    assert.equal(unknown.status, 400);
    assert.deepEqual(unknown.json, {
      code: 'database', hint: null, message: 'The local application database could not be updated.',
    });
  });
});

test('categories list every category id once in byte order', async () => {
  await withHost(async (host) => {
    assert.deepEqual(await ok(host, 'catalog_categories'), [
      'cozy', 'dark', 'developer', 'gaming', 'interactive', 'minimal', 'retro', 'sciFi',
    ]);
  });
});

const CURSOR_NOTE = 'Applied as your Windows mouse cursor set. Your previous cursors are restored on undo.';
const WINDOW_NOTE =
  'Preview supported, system application coming later. Window appearance is shown in preview and listed in ' +
  'installation plans, but is not written to Windows.';
const CHANGES = [
  {
    componentId: 'tamber-cursors', componentType: 'cursorSet', label: 'Tamber cursors', target: 'systemCursors',
    support: 'systemApply', explanation: CURSOR_NOTE, interactive: false,
  },
  {
    componentId: 'tamber-window-outline', componentType: 'windowAppearance', label: 'Window outline',
    target: 'windowFrames', support: 'previewOnly', explanation: WINDOW_NOTE, interactive: false,
  },
];

test('the detail of the built-in cursor pack', async () => {
  await withHost(async (host) => {
    const detail = await ok(host, 'catalog_pack', { packId: 'tamber-pack1' });
    assert.deepEqual(Object.keys(detail), [
      'summary', 'manifest', 'changes', 'permissions', 'versionHistory', 'screenshots', 'related', 'creatorPackCount',
    ]);
    assert.equal(detail.summary.id, 'tamber-pack1');
    assert.equal(detail.summary.tagline, 'Your custom cursors, applied for real.');
    assert.equal(detail.manifest.name, 'Tamber Cursor Pack');
    assert.equal(detail.manifest.components.length, 2);
    assert.deepEqual(detail.changes, CHANGES);
    assert.deepEqual(detail.permissions, [
      { id: 'cursor', label: 'cursor', explanation: 'Add a cursor set to your Tamber library' },
      { id: 'windowAppearance', label: 'windowAppearance', explanation: 'Describe a window appearance (preview only)' },
    ]);
    assert.deepEqual(detail.versionHistory, [{ version: '1.0.0', date: '2026-08-10T10:00:00.000Z', notes: 'First release.' }]);
    assert.deepEqual(detail.screenshots, []);
    // Packs filed under "minimal" (or tagged like it), most downloaded first.
    assert.deepEqual(ids(detail.related), ['ocean-glass', 'orbital-night', 'quiet-library', 'lunar-minimal']);
    assert.equal(detail.creatorPackCount, 1);

    const missing = await invoke(host, 'catalog_pack', { packId: 'no-such-pack' });
    assert.equal(missing.status, 400);
    assert.deepEqual(missing.json, { code: 'notFound', hint: null, message: 'That pack is not in your catalogue.' });
  });
});

test('the preview of the built-in cursor pack', async () => {
  await withHost(async (host) => {
    const preview = await ok(host, 'preview_build', { packId: 'tamber-pack1' });
    assert.deepEqual(Object.keys(preview), [
      'packId', 'packName', 'scenes', 'layout', 'wallpaper', 'wallpaperImage', 'lockScreen', 'widgets', 'overlays',
      'palette', 'typography', 'sounds', 'cursors', 'icons', 'changes', 'simulationNotice',
    ]);
    assert.equal(preview.packName, 'Tamber Cursor Pack');
    assert.deepEqual(preview.scenes.map((scene) => scene.id), ['window-outline']);
    assert.deepEqual(preview.palette, {
      primary: '#8B5CF6', secondary: '#22D3EE', background: '#0A0B0F', surface: '#15171F', text: '#F4F5F8', muted: '#8A8FA3',
    });
    assert.deepEqual(preview.layout.icons.map((icon) => [icon.id, icon.label, icon.slot]), [
      ['this-pc', 'This PC', 'thisPc'], ['documents', 'Documents', 'documents'], ['pictures', 'Pictures', 'pictures'],
      ['recycle-bin', 'Recycle Bin', 'recycleBinEmpty'],
    ]);
    assert.deepEqual(preview.layout.windows, [
      { id: 'explorer', title: 'Documents', kind: 'explorer', x: 0.26, y: 0.2, width: 0.44, height: 0.46 },
    ]);
    assert.deepEqual(preview.layout.taskbar, {
      position: 'bottom', height: 48, opacity: 0.82, blur: 20, cornerRadius: 12, floating: false,
      background: '#0A0B0F', foreground: '#F4F5F8',
    });
    assert.equal(preview.wallpaper, null);
    assert.equal(preview.wallpaperImage, null);
    assert.equal(preview.lockScreen, null);
    assert.equal(preview.typography, null);
    assert.deepEqual(preview.widgets, []);
    assert.deepEqual(preview.sounds, []);
    assert.deepEqual(preview.icons, []);
    assert.deepEqual(preview.cursors.map((c) => [c.role, c.label, c.available]), [
      ['arrow', 'Normal select', true], ['hand', 'Link select', true], ['iBeam', 'Text select', true],
    ]);
    assert.match(preview.cursors[2].path, /tamber-pack1[\\/]windows[\\/]cursors[\\/]text\.png$/);
    assert.deepEqual(preview.changes, CHANGES);
    assert.equal(preview.simulationNotice, 'This is a simulation inside Tamber. Nothing here affects your real desktop.');
  });
});

test('deleting a built-in pack is refused and it stays', async () => {
  await withHost(async (host) => {
    const refused = await invoke(host, 'pack_delete', { packId: 'tamber-pack1' });
    assert.equal(refused.status, 400);
    assert.deepEqual(refused.json, {
      code: 'conflict',
      hint: 'They are restored automatically each time Tamber starts.',
      message: 'Bundled packs cannot be removed.',
    });
    assert.deepEqual(ids(await search(host, {})), TRENDING);
    const preview = await ok(host, 'preview_build', { packId: 'tamber-pack1' });
    assert.ok(preview.cursors.every((cursor) => cursor.available));

    const missing = await invoke(host, 'pack_delete', { packId: 'no-such-pack' });
    assert.equal(missing.status, 400);
    assert.equal(missing.json.code, 'notFound');
  });
});
