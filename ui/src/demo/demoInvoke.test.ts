import { describe, expect, it, vi } from 'vitest';
import type {
  AppBootstrap,
  AppSettings,
  CompatibilityReport,
  DiscoverFeed,
  InstalledState,
  InstallPlan,
  PackDetail,
  PackPreview,
  PackSummary,
} from '../frame/types';
import { demoInvoke } from './demoInvoke';

vi.mock('./catalogue', async () => ({
  demoCatalogue: (await import('../test/demoCatalogueFixture')).fixtureCatalogue,
}));

const ids = (packs: PackSummary[]) => packs.map((pack) => pack.id);
const search = (query: object) => demoInvoke('catalog_search', { query }) as Promise<PackSummary[]>;

describe('demo start-up and settings', () => {
  it('answers the bootstrap of a browser preview', async () => {
    const bootstrap = (await demoInvoke('app_bootstrap')) as AppBootstrap;
    expect(bootstrap.appVersion).toBe('1.0.1');
    expect(bootstrap.environment.label).toBe('Your browser');
    expect(bootstrap.environment.available).toBe(false);
    expect(bootstrap.capabilityMatrix).toEqual([]);
    expect(bootstrap.sandboxed).toBe(true);
    expect(bootstrap.modeNotice).toBe('Browser preview — download Tamber to apply packs to your PC.');
    expect(bootstrap.storage.totalDisplay).toBe('0 B');
    expect(await demoInvoke('storage_get')).toEqual(bootstrap.storage);
  });

  it('keeps saved settings as sent, without clamping, for the next bootstrap', async () => {
    const defaults = (await demoInvoke('settings_get')) as AppSettings;
    expect(defaults.theme).toBe('midnight');
    expect(defaults.snapshotLimit).toBe(20);
    const changed = { ...defaults, uiScale: 3 };
    expect(await demoInvoke('settings_save', { settings: changed })).toEqual(changed);
    expect(((await demoInvoke('app_bootstrap')) as AppBootstrap).settings).toEqual(changed);
  });

  it('falls back to the defaults when stored settings cannot be read', async () => {
    window.localStorage.setItem('tamber:settings', '{not json');
    expect(((await demoInvoke('settings_get')) as AppSettings).defaultSort).toBe('trending');
  });
});

describe('demo favourites and installs', () => {
  it('toggles a favourite on and off and leaves the stored list as before', async () => {
    window.localStorage.setItem('tamber:favorites', JSON.stringify(['gamma']));
    expect(await demoInvoke('catalog_toggle_favorite', { packId: 'alpha' })).toBe(true);
    expect(ids(await search({ onlyFavorites: true }))).toEqual(['alpha', 'gamma']);
    expect(await demoInvoke('catalog_toggle_favorite', { packId: 'alpha' })).toBe(false);
    expect(JSON.parse(window.localStorage.getItem('tamber:favorites')!)).toEqual(['gamma']);
  });

  it('treats an unreadable favourites list as empty', async () => {
    window.localStorage.setItem('tamber:favorites', '"alpha"');
    expect(await demoInvoke('catalog_toggle_favorite', { packId: 'alpha' })).toBe(true);
  });

  it('remembers the applied pack alone, with the fixed outcome, until it is uninstalled', async () => {
    expect(await demoInvoke('install_apply', { packId: 'beta' })).toEqual({
      packId: 'beta',
      packName: 'Beta Terminal',
      phase: 'completed',
      success: true,
      sandboxed: true,
      snapshotId: null,
      operations: [],
      durationMs: 600,
      message: '"Beta Terminal" was simulated in your browser. Download Tamber to apply it to your PC.',
      log: ['Browser preview — no real system change was made.'],
    });
    // Nothing but the applied pack is stored: no snapshot, restore point or history.
    expect(Object.keys(window.localStorage)).toEqual(['tamber:installed']);
    expect(window.localStorage.getItem('tamber:installed')).toBe('"beta"');

    const before = Date.now();
    const state = (await demoInvoke('installed_state')) as InstalledState;
    expect(state).toMatchObject({
      packVersion: '2.0.1',
      snapshot: null,
      components: [],
      sandboxed: true,
      desktopLayer: {
        visible: false,
        widgetCount: 0,
        overlayCount: 0,
        unsupportedWidgets: [],
        available: false,
        notice: 'Desktop-app feature.',
      },
      stagedLibrary: { entries: [] },
      history: [],
      modeNotice: 'Browser preview — download Tamber to apply packs to your PC.',
    });
    expect(state.pack).toMatchObject({ id: 'beta', installed: true });
    expect(Date.parse(state.installedAt!)).toBeGreaterThanOrEqual(before - 1000);
    expect(ids(await search({ onlyInstalled: true }))).toEqual(['beta']);
    // The applied pack's widget is not put on a desktop layer the browser does not have.
    expect(await demoInvoke('desktop_layer_contents')).toEqual({ packId: null, widgets: [], overlays: [] });
    expect(await demoInvoke('snapshots_list')).toEqual([]);

    expect(await demoInvoke('install_uninstall', { packId: 'beta' })).toEqual({
      snapshotId: '',
      status: 'restored',
      restored: [],
      failed: [],
      message: 'Cleared the browser preview.',
    });
    const cleared = (await demoInvoke('installed_state')) as InstalledState;
    expect(cleared.pack).toBeNull();
    expect(cleared.installedAt).toBeNull();
    expect(cleared.packVersion).toBeNull();
    expect(await search({ onlyInstalled: true })).toEqual([]);
    expect(window.localStorage.getItem('tamber:installed')).toBe('null');
  });

  it('restores the latest setup by forgetting the applied pack, whatever the settings', async () => {
    const settings = (await demoInvoke('settings_get')) as AppSettings;
    await demoInvoke('settings_save', { settings: { ...settings, automaticSnapshots: false } });
    await demoInvoke('install_apply', { packId: 'gamma' });
    expect(await demoInvoke('snapshot_restore_latest')).toEqual({
      snapshotId: '',
      status: 'restored',
      restored: [],
      failed: [],
      message: 'Restored (browser preview).',
    });
    expect(((await demoInvoke('installed_state')) as InstalledState).pack).toBeNull();
    // Nothing to restore is no failure either.
    await expect(demoInvoke('snapshot_restore_latest')).resolves.toMatchObject({ status: 'restored' });
  });

  it('answers the stored snapshot list, which nothing in the demo writes', async () => {
    await demoInvoke('install_apply', { packId: 'beta' });
    expect(await demoInvoke('snapshots_list')).toEqual([]);
    const stored = [{ id: 'kept', label: 'Kept' }];
    window.localStorage.setItem('tamber:snapshots', JSON.stringify(stored));
    expect(await demoInvoke('snapshots_list')).toEqual(stored);
    window.localStorage.setItem('tamber:snapshots', '{not json');
    expect(await demoInvoke('snapshots_list')).toEqual([]);
  });

  it('finds every pack compatible with a browser preview, all of it preview-only', async () => {
    const report = (await demoInvoke('install_compatibility', { packId: 'gamma' })) as CompatibilityReport;
    expect(report).toMatchObject({
      platformLabel: 'Your browser',
      compatible: true,
      applicableCount: 0,
      previewOnlyCount: 3,
    });
    expect(report.issues).toEqual([
      {
        severity: 'note',
        title: 'Browser preview',
        detail:
          "A browser can't change your real cursors, wallpaper or colours. Download Tamber to apply this pack to your PC.",
      },
    ]);
    expect(new Set(report.components.map((change) => change.explanation))).toEqual(
      new Set(['Shown in the browser preview. Download Tamber to apply it for real.']),
    );
  });

  it('plans every component as a simulated step', async () => {
    const plan = (await demoInvoke('install_plan', { packId: 'beta' })) as InstallPlan;
    expect(plan.operations.map((op) => [op.id, op.action, op.support, op.title])).toEqual([
      ['op-0', 'recordOnly', 'appOwned', 'Preview desktop widget'],
      ['op-1', 'recordOnly', 'previewOnly', 'Preview window appearance'],
    ]);
    expect(plan.effectiveCount).toBe(0);
  });
});

describe('demo search, sort and discover', () => {
  it('keeps packs holding every word of the search, in any order and inside longer words', async () => {
    expect(ids(await search({ search: 'night LAUNCH' }))).toEqual(['alpha']);
    expect(ids(await search({ search: '  studio  lamp ' }))).toEqual(['gamma']);
    expect(await search({ search: 'night lamp' })).toEqual([]);
  });

  it('orders trending by score: downloads and rating outweigh a small featured pack', async () => {
    // beta: √2500 × 1.5 = 75; alpha: √100 × 1.3 + 40 = 53; gamma: √400 × 1.4 + 20 = 48; tamber-pack1: 1 × 1.5 + 40.
    expect(ids(await search({}))).toEqual(['beta', 'alpha', 'gamma', 'tamber-pack1']);
    expect(ids(await search({ sort: 'name' }))).toEqual(['alpha', 'beta', 'gamma', 'tamber-pack1']);
    expect(ids(await search({ sort: 'newest' }))).toEqual(['beta', 'alpha', 'gamma', 'tamber-pack1']);
  });

  it('filters by category, tag and interactivity', async () => {
    expect(ids(await search({ categories: ['cozy', 'developer'], sort: 'name' }))).toEqual(['beta', 'gamma']);
    expect(ids(await search({ tags: ['space'] }))).toEqual(['alpha']);
    expect(ids(await search({ interactiveOnly: true }))).toEqual(['beta']);
    expect(await search({ origins: ['imported'] })).toEqual([]);
  });

  it('builds the fixed sections and one per category that has packs', async () => {
    const feed = (await demoInvoke('catalog_discover')) as DiscoverFeed;
    expect(feed.featured?.id).toBe('alpha');
    expect(feed.totalPacks).toBe(4);
    expect(feed.sections.map((section) => section.id)).toEqual([
      'trending',
      'interactive',
      'new',
      'staff',
      'minimal',
      'developer',
      'sciFi',
      'cozy',
      'dark',
    ]);
    expect(ids(feed.sections[0].packs)).toEqual(['beta', 'gamma', 'alpha', 'tamber-pack1']);
    expect(ids(feed.sections[3].packs)).toEqual(['gamma']);
  });

  it('lists distinct categories in order', async () => {
    expect(await demoInvoke('catalog_categories')).toEqual(['cozy', 'dark', 'developer', 'minimal', 'sciFi']);
  });
});

describe('demo pack detail and preview', () => {
  it('summarises a pack from its manifest and listing', async () => {
    const detail = (await demoInvoke('catalog_pack', { packId: 'alpha' })) as PackDetail;
    expect(detail.summary).toMatchObject({
      origin: 'bundled',
      creator: { id: 'north', name: 'North Studio', url: 'https://north.example', packCount: 2 },
      sizeDisplay: '1.5 KB',
      tagline: 'Up and away.',
      imagePath: null,
      validationState: 'valid',
    });
    expect(detail.summary.artwork?.seed).toBe(7);
    expect(detail.permissions).toEqual([
      { id: 'wallpaper', label: 'wallpaper', explanation: 'Uses the wallpaper capability.' },
    ]);
    expect(detail.versionHistory).toHaveLength(1);
    expect(ids(detail.related)).toEqual(['gamma', 'tamber-pack1']);
    expect(detail.changes[0].explanation).toBe('Reflected in preview. Download Tamber to apply it to your PC.');
  });

  it('joins an author missing from the creators list under its id', async () => {
    const detail = (await demoInvoke('catalog_pack', { packId: 'beta' })) as PackDetail;
    expect(detail.summary.creator).toMatchObject({ id: 'ghost', name: 'ghost', bio: null, packCount: 1 });
  });

  it('serves files only for packs shipped with the page', async () => {
    const pack1 = (await demoInvoke('preview_build', { packId: 'tamber-pack1' })) as PackPreview;
    expect(pack1.cursors).toEqual([
      { role: 'arrow', label: 'arrow', path: '/packs/tamber-pack1/windows/cursors/arrow.png', available: true },
    ]);
    const gamma = (await demoInvoke('preview_build', { packId: 'gamma' })) as PackPreview;
    expect(gamma.sounds).toEqual([{ event: 'startup', label: 'startup', path: null, available: false }]);
    expect(gamma.changes.map((change) => [change.support, change.explanation])).toEqual([
      ['previewOnly', 'Shown in this preview. Applying it to your PC needs the Tamber desktop app.'],
      ['appOwned', 'Reflected in this preview. Download Tamber to apply it to your PC.'],
      ['appOwned', 'Reflected in this preview. Download Tamber to apply it to your PC.'],
    ]);
    const detail = (await demoInvoke('catalog_pack', { packId: 'tamber-pack1' })) as PackDetail;
    expect(detail.summary.imagePath).toBe('/packs/tamber-pack1/windows/window_outline.png');
  });

  it('draws the default desktop in the pack colours, lent by an appearance component', async () => {
    const beta = (await demoInvoke('preview_build', { packId: 'beta' })) as PackPreview;
    expect(beta.palette?.primary).toBe('#22D3EE');
    expect(beta.layout.taskbar).toMatchObject({ height: 48, background: '#050608', foreground: '#EEEEEE' });
    expect(beta.widgets.map((widget) => widget.title)).toEqual(['Green clock']);
    const pack1 = (await demoInvoke('preview_build', { packId: 'tamber-pack1' })) as PackPreview;
    expect(pack1.palette).toBeNull();
    expect(pack1.layout.taskbar.background).toBe('#0A0B0F');
  });

  it('refuses an id that is not in the catalogue', async () => {
    for (const command of ['catalog_pack', 'preview_build', 'install_plan', 'install_compatibility', 'install_apply']) {
      await expect(demoInvoke(command, { packId: 'nope' })).rejects.toEqual({
        code: 'notFound',
        message: 'That pack is not in the catalogue.',
        hint: null,
      });
    }
  });
});

describe('desktop-only commands', () => {
  it.each([
    ['open_app_directory', 'That feature'],
    ['snapshot_get', 'That feature'],
    ['snapshot_plan', 'That feature'],
    ['snapshot_rename', 'That feature'],
    ['snapshot_delete', 'That feature'],
    ['snapshot_restore', 'That feature'],
    ['no_such_command', 'That feature'],
    ['pack_import', 'Creating, importing and exporting packs'],
    ['creator_create', 'Creating, importing and exporting packs'],
  ])('%s is refused as unsupported', async (command, feature) => {
    await expect(demoInvoke(command, {})).rejects.toEqual({
      code: 'unsupported',
      message: `${feature} is only available in the Tamber desktop app.`,
      hint: 'Download Tamber from tamber.app to use this.',
    });
  });

  it('answers the desktop layer as unavailable', async () => {
    expect(await demoInvoke('desktop_layer_status')).toEqual({
      visible: false,
      widgetCount: 0,
      overlayCount: 0,
      unsupportedWidgets: [],
      available: false,
      notice: 'The desktop layer is a desktop-app feature. Download Tamber to use it.',
    });
  });
});
