// The demo's simulated install run: it reports progress, saves a snapshot
// (when automatic snapshots are on) and a history entry, and remembers the
// applied pack.

import type { HistoryEntry, InstallOutcome, SnapshotSummary } from '../frame/types';
import type { PackSeed } from './catalogue';
import { demoEmit } from './events';
import { demoApplyOutcome, demoInstallPlan } from './install';
import { loadHistory, loadInstalledSnapshotId, loadSnapshotList, storeSnapshots } from './snapshots';
import { loadSettings, storeInstalled, writeStored, loadInstalled } from './storage';

const progressEvent = 'install://progress';

/** Pause between progress reports, so the browser shows them. */
export const demoStepDelay = { ms: 150 };

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export async function demoApply(pack: PackSeed): Promise<InstallOutcome> {
  const { manifest } = pack;
  const started = Date.now();
  const report = async (
    phase: string,
    message: string,
    current = 0,
    total = 0,
    operationTitle: string | null = null,
  ) => {
    demoEmit(progressEvent, { packId: manifest.id, phase, current, total, message, operationTitle });
    await sleep(demoStepDelay.ms);
  };
  await report('validating', 'Checking the pack');
  await report('checkingCompatibility', 'Checking compatibility');
  const settings = loadSettings();
  // Applying the applied pack again keeps the restore point from before it came:
  // the new snapshot holds the pack's own look.
  const earlierRestorePoint = loadInstalledSnapshotId();
  const keepsRestorePoint =
    loadInstalled() === manifest.id &&
    loadSnapshotList().some((entry) => entry.id === earlierRestorePoint && entry.restoreStatus === 'notRestored');
  let snapshotId: string | null = null;
  if (settings.automaticSnapshots) {
    await report('preparingSnapshot', 'Saving your current setup');
    snapshotId = `demo-snapshot-${started}`;
    const snapshot: SnapshotSummary = {
      id: snapshotId,
      createdAt: new Date(started).toISOString(),
      packId: manifest.id,
      packName: manifest.name,
      packVersion: manifest.version,
      label: `Before ${manifest.name}`,
      sandboxed: true,
      components: (manifest.components ?? []).map((component) => component.id),
      items: ['Previously applied pack'],
      log: [],
      status: 'complete',
      restoreStatus: 'notRestored',
      restoredAt: null,
      sizeBytes: 0,
      sizeDisplay: '0 B',
    };
    storeSnapshots([snapshot, ...loadSnapshotList()].slice(0, Math.max(1, settings.snapshotLimit)));
    // The snapshot remembers which pack to put back.
    writeStored(`snapshotPack:${snapshotId}`, loadInstalled());
  }
  const operations = demoInstallPlan(pack).operations;
  for (const [index, operation] of operations.entries()) {
    await report('applying', operation.title, index + 1, operations.length, operation.title);
  }
  await report('completed', 'Done');
  storeInstalled(manifest.id);
  writeStored('installedSnapshot', keepsRestorePoint ? earlierRestorePoint : snapshotId);
  const outcome = { ...demoApplyOutcome(pack), snapshotId, durationMs: Date.now() - started };
  const entry: HistoryEntry = {
    id: `demo-history-${started}`,
    packId: manifest.id,
    packName: manifest.name,
    packVersion: manifest.version,
    startedAt: new Date(started).toISOString(),
    finishedAt: new Date().toISOString(),
    durationMs: outcome.durationMs,
    result: 'completed',
    snapshotId,
    sandboxed: true,
    message: outcome.message,
    operations: [],
    log: outcome.log,
  };
  writeStored('history', [entry, ...loadHistory()].slice(0, 100));
  return outcome;
}
