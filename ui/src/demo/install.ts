// Simulated installs: the demo plans and "applies" a pack by remembering its id,
// and never touches anything else.

import type {
  CompatibilityReport,
  DesktopLayerStatus,
  InstallOutcome,
  InstallPlan,
  InstalledState,
  DesktopLayerState,
} from '../frame/types';
import type { PackSeed } from './catalogue';
import { demoComponentChanges } from './changes';
import { demoComponentTypeLabels, demoSupportFor } from './labels';
import { loadHistory, loadInstalledSnapshotId, loadSnapshotList } from './snapshots';
import { loadInstalled } from './storage';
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

export function demoApplyOutcome(pack: PackSeed): InstallOutcome {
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

export function demoLayerStatus(notice: string): DesktopLayerStatus {
  return { visible: false, widgetCount: 0, overlayCount: 0, unsupportedWidgets: [], available: false, notice };
}

/** The applied demo pack's widgets and overlays, as the desktop layer would hold them. */
export function demoLayerContents(): DesktopLayerState {
  const installedId = loadInstalled();
  const components = (installedId ? findDemoPack(installedId)?.manifest.components : undefined) ?? [];
  return {
    packId: installedId,
    widgets: components.flatMap((c) => (c.widget ? [{ componentId: c.id, title: c.label ?? c.id, config: c.widget }] : [])),
    overlays: components.flatMap((c) =>
      c.overlay ? [{ componentId: c.id, title: c.label ?? c.id, config: c.overlay }] : [],
    ),
  };
}

export function demoInstalledState(): InstalledState {
  const installedId = loadInstalled();
  const pack = installedId ? findDemoPack(installedId) : undefined;
  const summary = pack ? demoPackSummary(pack, summaryContext()) : null;
  const history = loadHistory();
  const snapshotId = loadInstalledSnapshotId();
  const layer = demoLayerContents();
  return {
    pack: summary,
    installedAt: summary ? (history.find((entry) => entry.packId === summary.id)?.finishedAt ?? null) : null,
    packVersion: summary?.version ?? null,
    snapshot: (summary && loadSnapshotList().find((snapshot) => snapshot.id === snapshotId)) || null,
    components: (pack?.manifest.components ?? []).map((component) => component.label ?? component.id),
    sandboxed: true,
    desktopLayer: {
      ...demoLayerStatus('The desktop layer is a desktop-app feature. Download Tamber to use it.'),
      widgetCount: layer.widgets.length,
      overlayCount: layer.overlays.length,
    },
    stagedLibrary: { entries: [] },
    history,
    modeNotice: demoModeNotice,
  };
}
