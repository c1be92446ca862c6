// The backend of the browser demo: answers each command from the built-in
// catalogue and local storage, with results shaped like the real ones, and
// refuses what only the desktop app can do.

import { downloadSite } from '../frame/config';
import type {
  AppBootstrap,
  AppErrorPayload,
  AppSettings,
  CatalogQuery,
  StorageInfo,
  ValidationReport,
} from '../frame/types';
import type { PackSeed } from './catalogue';
import { demoPackDetail } from './detail';
import { demoDiscover } from './discover';
import {
  demoApply,
  demoClearInstalled,
  demoCompatibility,
  demoInstallPlan,
  demoInstalledState,
  demoLayerStatus,
  demoLayerContents,
  demoModeNotice,
} from './install';
import { demoBuildPreview } from './preview';
import { demoMatchesQuery, demoSortPacks } from './query';
import { loadFavorites, loadSettings, loadSnapshots, storeFavorites, storeSettings } from './storage';
import { allDemoSummaries, findDemoPack } from './summary';

type Args = Record<string, unknown>;

/** Rejects the command as one only the desktop app can run. */
export function throwDesktopOnly(feature: string): never {
  const error: AppErrorPayload = {
    code: 'unsupported',
    message: `${feature} is only available in the Tamber desktop app.`,
    hint: `Download Tamber from ${downloadSite} to use this.`,
  };
  throw error;
}

function requirePack(args: Args): PackSeed {
  const pack = typeof args.packId === 'string' ? findDemoPack(args.packId) : undefined;
  if (!pack) {
    const error: AppErrorPayload = { code: 'notFound', message: 'That pack is not in the catalogue.', hint: null };
    throw error;
  }
  return pack;
}

const emptyStorage: StorageInfo = {
  packsBytes: 0,
  snapshotsBytes: 0,
  cacheBytes: 0,
  logsBytes: 0,
  totalDisplay: '0 B',
  packsDisplay: '0 B',
  snapshotsDisplay: '0 B',
  cacheDisplay: '0 B',
  logsDisplay: '0 B',
};

function bootstrap(): AppBootstrap {
  return {
    appVersion: '1.0.1',
    platform: 'windows',
    environment: {
      platform: 'windows',
      label: 'Your browser',
      available: false,
      notes: [
        'This is the Tamber web preview. Browse packs and try the full interactive preview here.',
        'A browser cannot change your real desktop — download Tamber to apply packs for real.',
      ],
      displayWidth: 1920,
      displayHeight: 1080,
    },
    capabilityMatrix: [],
    settings: loadSettings(),
    sandboxed: true,
    modeNotice: demoModeNotice,
    storage: emptyStorage,
  };
}

function search(query: CatalogQuery) {
  const matching = allDemoSummaries().filter((summary) => demoMatchesQuery(summary, query));
  return demoSortPacks(matching, query.sort);
}

function toggleFavorite(packId: string): boolean {
  const favorites = loadFavorites();
  const nowFavorite = !favorites.includes(packId);
  storeFavorites(nowFavorite ? [...favorites, packId] : favorites.filter((id) => id !== packId));
  return nowFavorite;
}

function categories(): string[] {
  const ids = new Set(allDemoSummaries().flatMap((summary) => summary.categories));
  return [...ids].sort();
}

function cleanReport(): ValidationReport {
  return {
    valid: true,
    errors: [],
    warnings: [],
    applicableComponents: [],
    previewOnlyComponents: [],
    checkedAt: new Date().toISOString(),
  };
}

const answers: Record<string, (args: Args) => unknown> = {
  app_bootstrap: bootstrap,
  settings_get: loadSettings,
  settings_save: (args) => {
    storeSettings(args.settings as AppSettings);
    return args.settings;
  },
  catalog_discover: demoDiscover,
  catalog_search: (args) => search((args.query ?? {}) as CatalogQuery),
  catalog_pack: (args) => demoPackDetail(requirePack(args)),
  catalog_toggle_favorite: (args) => toggleFavorite(String(args.packId)),
  catalog_categories: categories,
  preview_build: (args) => demoBuildPreview(requirePack(args).manifest),
  install_plan: (args) => demoInstallPlan(requirePack(args)),
  install_compatibility: (args) => demoCompatibility(requirePack(args)),
  install_apply: (args) => demoApply(requirePack(args)),
  install_uninstall: () => demoClearInstalled('Cleared the browser preview.'),
  installed_state: demoInstalledState,
  snapshots_list: loadSnapshots,
  snapshot_restore_latest: () => demoClearInstalled('Restored (browser preview).'),
  validation_get: cleanReport,
  validation_run: cleanReport,
  desktop_layer_status: () =>
    demoLayerStatus('The desktop layer is a desktop-app feature. Download Tamber to use it.'),
  desktop_layer_contents: demoLayerContents,
  creator_list: () => [],
  creator_asset_categories: () => [],
  logs_recent: () => [],
  directories: () => [],
  storage_get: () => emptyStorage,
};

const makingPacks = new Set([
  'creator_create',
  'creator_get',
  'creator_save',
  'creator_import_asset',
  'creator_export',
  'pack_import',
  'pack_export',
]);

/** Answers like the backend would, or rejects with an app error object. */
export async function demoInvoke(command: string, args: Args = {}): Promise<unknown> {
  if (makingPacks.has(command)) throwDesktopOnly('Creating, importing and exporting packs');
  const answer = Object.hasOwn(answers, command) ? answers[command] : undefined;
  if (!answer) throwDesktopOnly('That feature');
  return answer(args);
}
