import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { isBrowserDemo } from './bridge';
import { assetUrl, commandApi, invokeCommand } from './commands';
import type { AppSettings, InstallProgress, PackManifest } from './types';

const settings = { uiScale: 1 } as AppSettings;
const manifest = { id: 'p' } as PackManifest;

// Every method of the client with the command it must name and the exact argument object.
const calls: [name: string, call: () => Promise<unknown>, command: string, args: Record<string, unknown>][] = [
  ['bootstrap', () => commandApi.bootstrap(), 'app_bootstrap', {}],
  ['settings.get', () => commandApi.settings.get(), 'settings_get', {}],
  ['settings.save', () => commandApi.settings.save(settings), 'settings_save', { settings }],
  ['catalog.discover', () => commandApi.catalog.discover(), 'catalog_discover', {}],
  ['catalog.search', () => commandApi.catalog.search({ search: 'x' }), 'catalog_search', { query: { search: 'x' } }],
  ['catalog.pack', () => commandApi.catalog.pack('p'), 'catalog_pack', { packId: 'p' }],
  ['catalog.toggleFavorite', () => commandApi.catalog.toggleFavorite('p'), 'catalog_toggle_favorite', { packId: 'p' }],
  ['catalog.categories', () => commandApi.catalog.categories(), 'catalog_categories', {}],
  ['preview.build', () => commandApi.preview.build('p'), 'preview_build', { packId: 'p' }],
  ['installed.state', () => commandApi.installed.state(), 'installed_state', {}],
  ['install.plan', () => commandApi.install.plan('p'), 'install_plan', { packId: 'p' }],
  ['install.compatibility', () => commandApi.install.compatibility('p'), 'install_compatibility', { packId: 'p' }],
  ['install.apply', () => commandApi.install.apply('p'), 'install_apply', { packId: 'p' }],
  ['install.uninstall', () => commandApi.install.uninstall('p'), 'install_uninstall', { packId: 'p' }],
  ['snapshots.list', () => commandApi.snapshots.list(), 'snapshots_list', {}],
  ['snapshots.get', () => commandApi.snapshots.get('s'), 'snapshot_get', { snapshotId: 's' }],
  ['snapshots.plan', () => commandApi.snapshots.plan('s'), 'snapshot_plan', { snapshotId: 's' }],
  ['snapshots.rename', () => commandApi.snapshots.rename('s', 'L'), 'snapshot_rename', { snapshotId: 's', label: 'L' }],
  ['snapshots.remove', () => commandApi.snapshots.remove('s'), 'snapshot_delete', { snapshotId: 's' }],
  ['snapshots.restore', () => commandApi.snapshots.restore('s'), 'snapshot_restore', { snapshotId: 's' }],
  ['snapshots.restoreLatest', () => commandApi.snapshots.restoreLatest(), 'snapshot_restore_latest', {}],
  ['packs.import', () => commandApi.packs.import(), 'pack_import', {}],
  ['packs.export', () => commandApi.packs.export('p'), 'pack_export', { packId: 'p' }],
  ['packs.remove', () => commandApi.packs.remove('p'), 'pack_delete', { packId: 'p' }],
  ['packs.validation', () => commandApi.packs.validation('p'), 'validation_get', { packId: 'p' }],
  ['packs.runValidation', () => commandApi.packs.runValidation('p'), 'validation_run', { packId: 'p' }],
  ['creator.list', () => commandApi.creator.list(), 'creator_list', {}],
  ['creator.get', () => commandApi.creator.get('c'), 'creator_get', { projectId: 'c' }],
  ['creator.create', () => commandApi.creator.create('N'), 'creator_create', { name: 'N' }],
  ['creator.save', () => commandApi.creator.save('c', manifest), 'creator_save', { projectId: 'c', manifest }],
  ['creator.remove', () => commandApi.creator.remove('c'), 'creator_delete', { projectId: 'c' }],
  ['creator.validate', () => commandApi.creator.validate('c'), 'creator_validate', { projectId: 'c' }],
  ['creator.assets', () => commandApi.creator.assets('c'), 'creator_assets', { projectId: 'c' }],
  ['creator.assetCategories', () => commandApi.creator.assetCategories(), 'creator_asset_categories', {}],
  [
    'creator.importAsset',
    () => commandApi.creator.importAsset('c', 'cursors'),
    'creator_import_asset',
    { projectId: 'c', category: 'cursors' },
  ],
  [
    'creator.removeAsset',
    () => commandApi.creator.removeAsset('c', 'a/b.png'),
    'creator_remove_asset',
    { projectId: 'c', relativePath: 'a/b.png' },
  ],
  ['creator.export', () => commandApi.creator.export('c'), 'creator_export', { projectId: 'c' }],
  ['desktopLayer.status', () => commandApi.desktopLayer.status(), 'desktop_layer_status', {}],
  ['desktopLayer.contents', () => commandApi.desktopLayer.contents(), 'desktop_layer_contents', {}],
  [
    'desktopLayer.setVisible',
    () => commandApi.desktopLayer.setVisible(false),
    'desktop_layer_set_visible',
    { visible: false },
  ],
  ['maintenance.logs', () => commandApi.maintenance.logs(50), 'logs_recent', { limit: 50 }],
  ['maintenance.exportLogs', () => commandApi.maintenance.exportLogs(), 'logs_export', {}],
  ['maintenance.clearCache', () => commandApi.maintenance.clearCache(), 'cache_clear', {}],
  ['maintenance.storage', () => commandApi.maintenance.storage(), 'storage_get', {}],
  ['maintenance.openDirectory', () => commandApi.maintenance.openDirectory('logs'), 'open_app_directory', { key: 'logs' }],
  ['maintenance.directories', () => commandApi.maintenance.directories(), 'directories', {}],
];

describe('commandApi', () => {
  it('covers the 46 commands once each', () => {
    expect(new Set(calls.map(([, , command]) => command)).size).toBe(46);
  });

  it.each(calls)('%s sends its command with exactly its argument keys', async (_name, call, command, args) => {
    const fake = installFakeBridge();
    await call();
    expect(fake.calls).toEqual([{ command, args }]);
  });

  it('resolves with the bridge result unchanged', async () => {
    const answer = { appVersion: '1.0.1' };
    installFakeBridge(() => answer);
    expect(isBrowserDemo()).toBe(false);
    await expect(commandApi.bootstrap()).resolves.toBe(answer);
  });

  it('passes a rejection of the bridge on as it is', async () => {
    const failure = { code: 'notFound', message: 'That pack is not in your catalogue.', hint: null };
    installFakeBridge(() => {
      throw failure;
    });
    await expect(commandApi.catalog.pack('x')).rejects.toBe(failure);
  });

  it("hands a search's signal to the bridge, so the caller can call the search off", async () => {
    const fake = installFakeBridge();
    const { signal } = new AbortController();
    await commandApi.catalog.search({ search: 'x' }, { signal });
    expect(fake.calls).toEqual([{ command: 'catalog_search', args: { query: { search: 'x' } }, options: { signal } }]);
  });

  it('sends an empty object when invokeCommand is given no arguments', async () => {
    const fake = installFakeBridge();
    await invokeCommand('settings_get');
    expect(fake.calls).toEqual([{ command: 'settings_get', args: {} }]);
  });

  it('uses the demo backend when there is no bridge', async () => {
    expect(isBrowserDemo()).toBe(true);
    await expect(commandApi.desktopLayer.contents()).resolves.toEqual({ packId: null, widgets: [], overlays: [] });
  });
});

describe('install.onProgress', () => {
  const progress: InstallProgress = {
    packId: 'other-pack',
    phase: 'applying',
    current: 1,
    total: 3,
    message: 'Applying',
    operationTitle: null,
  };

  it('hands every event payload to the handler, for any pack, until unsubscribed', async () => {
    const fake = installFakeBridge();
    const seen: InstallProgress[] = [];
    const unsubscribe = await commandApi.install.onProgress((payload) => seen.push(payload));
    fake.emit('install://progress', progress);
    unsubscribe();
    fake.emit('install://progress', progress);
    expect(seen).toEqual([progress]);
    expect(fake.listenerCount('install://progress')).toBe(0);
  });

  it('resolves in the browser to a function that does nothing: the demo reports no progress', async () => {
    const seen: InstallProgress[] = [];
    const unsubscribe = await commandApi.install.onProgress((payload) => seen.push(payload));
    await expect(commandApi.install.apply('orbital-night')).resolves.toMatchObject({ phase: 'completed' });
    expect(unsubscribe()).toBeUndefined();
    expect(seen).toEqual([]);
  });
});

describe('assetUrl', () => {
  it('gives nothing for no path', () => {
    installFakeBridge();
    expect(assetUrl('')).toBeUndefined();
    expect(assetUrl(null)).toBeUndefined();
  });

  it('converts through the bridge, and gives nothing when the conversion throws', () => {
    const fake = installFakeBridge();
    expect(assetUrl('/data/packs/a b.png')).toBe('asset://localhost/%2Fdata%2Fpacks%2Fa%20b.png');
    fake.bridge.convertFileSrc = () => {
      throw new Error('outside scope');
    };
    expect(assetUrl('/etc/passwd')).toBeUndefined();
  });

  it('returns demo web paths unchanged', () => {
    expect(assetUrl('/packs/tamber-pack1/windows/window_outline.png')).toBe(
      '/packs/tamber-pack1/windows/window_outline.png',
    );
  });
});
