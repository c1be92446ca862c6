// Simulated installs: the demo plans and "applies" a pack by remembering its id,
// and never touches anything else. It keeps no snapshots and no history, and
// reports no progress: an install answers at once with a fixed outcome.

import type {
  CompatibilityReport,
  DesktopLayerStatus,
  InstallOutcome,
  InstallPlan,
  InstalledState,
  DesktopLayerState,
  RestoreOutcome,
} from '../frame/types';
import type { PackSeed } from './catalogue';
import { demoComponentChanges } from './changes';
import { demoComponentTypeLabels, demoSupportFor } from './labels';
import { loadInstalled, storeInstalled } from './storage';
import { demoPackSummary, findDemoPack, summaryContext } from './summary';

export const demoModeNotice = 'Browser preview — download Tamber to apply packs to your PC.';

export function demoInstallPlan(pack: PackSeed): InstallPlan {
  const { manifest } = pack;
  return {
    packId: manifest.id,
    packName: manifest.name,
    packVersion: manifest.version,
    platform: 'windows',
    sandboxed: true,
    touchesSystem: false,
    effectiveCount: 0,
    operations: (manifest.components ?? []).map((component, index) => ({
      id: `op-${index}`,
      componentId: component.id,
      componentType: component.type,
      target: component.target,
      action: 'recordOnly',
      support: demoSupportFor(component.type),
      title: `Preview ${demoComponentTypeLabels[component.type].toLowerCase()}`,
      detail: 'Simulated in your browser. Download Tamber to apply it to your PC.',
      reversible: true,
      assetName: null,
      assetSize: null,
    })),
    skipped: [],
  };
}

export function demoCompatibility(pack: PackSeed): CompatibilityReport {
  const { manifest } = pack;
  const components = demoComponentChanges(
    manifest,
    () => 'Shown in the browser preview. Download Tamber to apply it for real.',
  );
  return {
    packId: manifest.id,
    packName: manifest.name,
    platform: 'windows',
    platformLabel: 'Your browser',
    compatible: true,
    summary: 'This is the browser preview of Tamber — everything is simulated. Download the app to apply for real.',
    issues: [
      {
        severity: 'note',
        title: 'Browser preview',
        detail:
          "A browser can't change your real cursors, wallpaper or colours. Download Tamber to apply this pack to your PC.",
      },
    ],
    components,
    applicableCount: 0,
    previewOnlyCount: components.length,
    skippedCount: 0,
    sandboxed: true,
    modeNotice: 'Browser preview — download Tamber to apply for real.',
  };
}

/** Remembers the pack as applied and answers the fixed outcome of a browser install. */
export function demoApply(pack: PackSeed): InstallOutcome {
  storeInstalled(pack.manifest.id);
  return {
    packId: pack.manifest.id,
    packName: pack.manifest.name,
    phase: 'completed',
    success: true,
    sandboxed: true,
    snapshotId: null,
    operations: [],
    durationMs: 600,
    message: `"${pack.manifest.name}" was simulated in your browser. Download Tamber to apply it to your PC.`,
    log: ['Browser preview — no real system change was made.'],
  };
}

/** Forgets the applied pack: what both an uninstall and a restore come to in the browser. */
export function demoClearInstalled(message: string): RestoreOutcome {
  storeInstalled(null);
  return { snapshotId: '', status: 'restored', restored: [], failed: [], message };
}

export function demoLayerStatus(notice: string): DesktopLayerStatus {
  return { visible: false, widgetCount: 0, overlayCount: 0, unsupportedWidgets: [], available: false, notice };
}

/** A browser has no desktop layer, so it holds nothing. */
export function demoLayerContents(): DesktopLayerState {
  return { packId: null, widgets: [], overlays: [] };
}

export function demoInstalledState(): InstalledState {
  const installedId = loadInstalled();
  const pack = installedId ? findDemoPack(installedId) : undefined;
  const summary = pack ? demoPackSummary(pack, summaryContext()) : null;
  return {
    pack: summary,
    installedAt: summary ? new Date().toISOString() : null,
    packVersion: summary?.version ?? null,
    snapshot: null,
    components: [],
    sandboxed: true,
    desktopLayer: demoLayerStatus('Desktop-app feature.'),
    stagedLibrary: { entries: [] },
    history: [],
    modeNotice: demoModeNotice,
  };
}
