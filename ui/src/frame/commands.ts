// The one door to the backend: every page calls commands through `commandApi`,
// which names each command and builds its argument object. Outside the desktop
// app the same door leads to the demo backend that runs inside the page.

import { demoInvoke } from '../demo/demoInvoke';
import { tamberBridge, type InvokeOptions } from './bridge';
import type {
  AppBootstrap,
  AppDirectory,
  AppDirectoryKey,
  AppSettings,
  AssetCategory,
  CatalogQuery,
  CompatibilityReport,
  CreatorAsset,
  CreatorProject,
  DesktopLayerState,
  DesktopLayerStatus,
  DiscoverFeed,
  ExportResult,
  ImportResult,
  InstallOutcome,
  InstallPlan,
  InstallProgress,
  InstalledState,
  LogEntry,
  PackDetail,
  PackManifest,
  PackPreview,
  PackSummary,
  RestoreOutcome,
  RestorePlan,
  SnapshotSummary,
  StorageInfo,
  ValidationReport,
} from './types';

export type CommandArgs = Record<string, unknown>;

/**
 * Adds nothing to the call: no retry, no time-out, and a rejection reaches the
 * caller unchanged. A caller that may stop wanting the answer passes a signal
 * (the demo answers at once, so it has nothing to stop).
 */
export function invokeCommand<T>(command: string, args: CommandArgs = {}, options?: InvokeOptions): Promise<T> {
  const bridge = tamberBridge();
  if (!bridge) return demoInvoke(command, args) as Promise<T>;
  return options ? bridge.invoke<T>(command, args, options) : bridge.invoke<T>(command, args);
}

function onInstallProgress(handler: (progress: InstallProgress) => void): Promise<() => void> {
  const bridge = tamberBridge();
  // The browser demo reports no progress: its installs answer at once.
  if (!bridge) return Promise.resolve(() => {});
  return bridge.listen<InstallProgress>('install://progress', (event) => handler(event.payload));
}

export const commandApi = {
  bootstrap: () => invokeCommand<AppBootstrap>('app_bootstrap', {}),
  settings: {
    get: () => invokeCommand<AppSettings>('settings_get', {}),
    save: (settings: AppSettings) => invokeCommand<AppSettings>('settings_save', { settings }),
  },
  catalog: {
    discover: () => invokeCommand<DiscoverFeed>('catalog_discover', {}),
    search: (query: CatalogQuery, options?: InvokeOptions) =>
      invokeCommand<PackSummary[]>('catalog_search', { query }, options),
    pack: (packId: string) => invokeCommand<PackDetail>('catalog_pack', { packId }),
    toggleFavorite: (packId: string) => invokeCommand<boolean>('catalog_toggle_favorite', { packId }),
    categories: () => invokeCommand<string[]>('catalog_categories', {}),
  },
  preview: {
    build: (packId: string) => invokeCommand<PackPreview>('preview_build', { packId }),
  },
  installed: {
    state: () => invokeCommand<InstalledState>('installed_state', {}),
  },
  install: {
    plan: (packId: string) => invokeCommand<InstallPlan>('install_plan', { packId }),
    compatibility: (packId: string) => invokeCommand<CompatibilityReport>('install_compatibility', { packId }),
    apply: (packId: string) => invokeCommand<InstallOutcome>('install_apply', { packId }),
    uninstall: (packId: string) => invokeCommand<RestoreOutcome>('install_uninstall', { packId }),
    /** Subscribe before `apply`; every pack's events arrive, so filter by `packId`. */
    onProgress: onInstallProgress,
  },
  snapshots: {
    list: () => invokeCommand<SnapshotSummary[]>('snapshots_list', {}),
    get: (snapshotId: string) => invokeCommand<SnapshotSummary>('snapshot_get', { snapshotId }),
    plan: (snapshotId: string) => invokeCommand<RestorePlan>('snapshot_plan', { snapshotId }),
    rename: (snapshotId: string, label: string) =>
      invokeCommand<SnapshotSummary>('snapshot_rename', { snapshotId, label }),
    remove: (snapshotId: string) => invokeCommand<null>('snapshot_delete', { snapshotId }),
    restore: (snapshotId: string) => invokeCommand<RestoreOutcome>('snapshot_restore', { snapshotId }),
    restoreLatest: () => invokeCommand<RestoreOutcome>('snapshot_restore_latest', {}),
  },
  packs: {
    import: () => invokeCommand<ImportResult | null>('pack_import', {}),
    export: (packId: string) => invokeCommand<ExportResult | null>('pack_export', { packId }),
    remove: (packId: string) => invokeCommand<null>('pack_delete', { packId }),
    validation: (packId: string) => invokeCommand<ValidationReport | null>('validation_get', { packId }),
    runValidation: (packId: string) => invokeCommand<ValidationReport>('validation_run', { packId }),
  },
  creator: {
    list: () => invokeCommand<CreatorProject[]>('creator_list', {}),
    get: (projectId: string) => invokeCommand<CreatorProject>('creator_get', { projectId }),
    create: (name: string) => invokeCommand<CreatorProject>('creator_create', { name }),
    save: (projectId: string, manifest: PackManifest) =>
      invokeCommand<CreatorProject>('creator_save', { projectId, manifest }),
    remove: (projectId: string) => invokeCommand<null>('creator_delete', { projectId }),
    validate: (projectId: string) => invokeCommand<ValidationReport>('creator_validate', { projectId }),
    assets: (projectId: string) => invokeCommand<CreatorAsset[]>('creator_assets', { projectId }),
    assetCategories: () => invokeCommand<AssetCategory[]>('creator_asset_categories', {}),
    importAsset: (projectId: string, category: string) =>
      invokeCommand<CreatorAsset | null>('creator_import_asset', { projectId, category }),
    removeAsset: (projectId: string, relativePath: string) =>
      invokeCommand<null>('creator_remove_asset', { projectId, relativePath }),
    export: (projectId: string) => invokeCommand<ExportResult | null>('creator_export', { projectId }),
  },
  desktopLayer: {
    status: () => invokeCommand<DesktopLayerStatus>('desktop_layer_status', {}),
    contents: () => invokeCommand<DesktopLayerState>('desktop_layer_contents', {}),
    setVisible: (visible: boolean) => invokeCommand<DesktopLayerStatus>('desktop_layer_set_visible', { visible }),
  },
  maintenance: {
    logs: (limit?: number | null) => invokeCommand<LogEntry[]>('logs_recent', { limit }),
    exportLogs: () => invokeCommand<string | null>('logs_export', {}),
    clearCache: () => invokeCommand<StorageInfo>('cache_clear', {}),
    storage: () => invokeCommand<StorageInfo>('storage_get', {}),
    openDirectory: (key: AppDirectoryKey) => invokeCommand<null>('open_app_directory', { key }),
    directories: () => invokeCommand<AppDirectory[]>('directories', {}),
  },
} as const;

/** A loadable URL for a file path the backend returned; undefined for no path or a failed conversion. */
export function assetUrl(path: string | null | undefined): string | undefined {
  if (!path) return undefined;
  const bridge = tamberBridge();
  // Demo paths are already web paths under /packs/.
  if (!bridge) return path;
  try {
    return bridge.convertFileSrc(path);
  } catch {
    return undefined;
  }
}
