import { describe, expect, it, vi } from 'vitest';
import type {
  AppBootstrap,
  AppSettings,
  CompatibilityReport,
  DiscoverFeed,
  InstalledState,
  InstallOutcome,
  InstallPlan,
  InstallProgress,
  PackDetail,
  PackPreview,
  PackSummary,
  SnapshotSummary,
} from '../frame/types';
import { demoInvoke } from './demoInvoke';
import { demoListen } from './events';
import { demoStepDelay } from './apply';

demoStepDelay.ms = 0;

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

  it('remembers an applied pack, its snapshot and history, until it is uninstalled', async () => {
    const outcome = (await demoInvoke('install_apply', { packId: 'beta' })) as InstallOutcome;
    expect(outcome).toMatchObject({
      packId: 'beta',
      phase: 'completed',
      success: true,
      message: '"Beta Terminal" was simulated in your browser. Download Tamber to apply it to your PC.',
      log: ['Browser preview — no real system change was made.'],
    });
    expect(outcome.snapshotId).toMatch(/^demo-snapshot-/);
    const state = (await demoInvoke('installed_state')) as InstalledState;
    expect(state.pack?.id).toBe('beta');
    expect(state.pack?.installed).toBe(true);
    expect(state.packVersion).toBe('2.0.1');
    expect(state.snapshot?.id).toBe(outcome.snapshotId);
    expect(state.history.map((entry) => [entry.packName, entry.result, entry.snapshotId])).toEqual([
      ['Beta Terminal', 'completed', outcome.snapshotId],
    ]);
    expect(ids(await search({ onlyInstalled: true }))).toEqual(['beta']);
    await expect(demoInvoke('snapshot_delete', { snapshotId: outcome.snapshotId })).rejects.toMatchObject({
      code: 'conflict',
      message: 'This snapshot is the restore point for the pack you have applied.',
    });

    expect(await demoInvoke('install_uninstall', { packId: 'beta' })).toMatchObject({
      snapshotId: outcome.snapshotId,
      status: 'restored',
    });
    const cleared = (await demoInvoke('installed_state')) as InstalledState;
    expect(cleared.pack).toBeNull();
    expect(cleared.installedAt).toBeNull();
    expect(await search({ onlyInstalled: true })).toEqual([]);
    const [snapshot] = (await demoInvoke('snapshots_list')) as SnapshotSummary[];
    expect(snapshot.restoreStatus).toBe('restored');
  });

  it('reports progress for each planned step and saves no snapshot when automatic snapshots are off', async () => {
    const settings = (await demoInvoke('settings_get')) as AppSettings;
    await demoInvoke('settings_save', { settings: { ...settings, automaticSnapshots: false } });
    const seen: InstallProgress[] = [];
    const stop = demoListen('install://progress', (payload) => seen.push(payload as InstallProgress));
    const outcome = (await demoInvoke('install_apply', { packId: 'gamma' })) as InstallOutcome;
    stop();
    expect(outcome.snapshotId).toBeNull();
    expect(seen.map((report) => report.phase)).toEqual([
      'validating',
      'checkingCompatibility',
      'applying',
      'applying',
      'applying',
      'completed',
    ]);
    expect(seen.filter((report) => report.phase === 'applying').map((r) => `${r.current}/${r.total}`)).toEqual([
      '1/3',
      '2/3',
      '3/3',
    ]);
    expect(await demoInvoke('snapshots_list')).toEqual([]);
    await expect(demoInvoke('install_uninstall', { packId: 'gamma' })).rejects.toMatchObject({
      message: 'This pack has no snapshot, so Tamber cannot safely undo it.',
    });
  });

  it('keeps the restore point from before a pack when the pack is applied again', async () => {
    const first = (await demoInvoke('install_apply', { packId: 'beta' })) as InstallOutcome;
    await new Promise((resolve) => setTimeout(resolve, 2));
    const second = (await demoInvoke('install_apply', { packId: 'beta' })) as InstallOutcome;
    expect(second.snapshotId).not.toBe(first.snapshotId);
    expect(((await demoInvoke('installed_state')) as InstalledState).snapshot?.id).toBe(first.snapshotId);
    expect(await demoInvoke('install_uninstall', { packId: 'beta' })).toMatchObject({
      snapshotId: first.snapshotId,
      status: 'restored',
    });
    expect(((await demoInvoke('installed_state')) as InstalledState).pack).toBeNull();
  });

  it('renames a snapshot under the label rule and deletes it', async () => {
    await demoInvoke('install_apply', { packId: 'beta' });
    await demoInvoke('install_apply', { packId: 'gamma' });
    const [, older] = (await demoInvoke('snapshots_list')) as SnapshotSummary[];
    await expect(demoInvoke('snapshot_rename', { snapshotId: older.id, label: 'x'.repeat(81) })).rejects.toEqual({
      code: 'manifestInvalid',
      message: "'label' is longer than the 80 character limit.",
      hint: null,
    });
    await expect(demoInvoke('snapshot_rename', { snapshotId: older.id, label: '   ' })).rejects.toMatchObject({
      message: "'label' must not be empty.",
    });
    expect(await demoInvoke('snapshot_rename', { snapshotId: older.id, label: '  Evening  ' })).toMatchObject({
      label: 'Evening',
    });
    expect(await demoInvoke('snapshot_delete', { snapshotId: older.id })).toBeNull();
    expect(((await demoInvoke('snapshots_list')) as SnapshotSummary[]).map((s) => s.id)).not.toContain(older.id);
    await expect(demoInvoke('snapshot_restore', { snapshotId: older.id })).rejects.toMatchObject({
      message: 'That snapshot no longer exists.',
    });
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
