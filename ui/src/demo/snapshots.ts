// The demo's snapshots, history and applied pack: an install saves a snapshot
// (when automatic snapshots are on) and a history entry, and restoring or
// uninstalling puts the previously applied pack back.

import type { AppErrorPayload, HistoryEntry, InstallOutcome, RestoreOutcome, SnapshotSummary } from '../frame/types';
import type { PackSeed } from './catalogue';
import { demoEmit } from './events';
import { demoApplyOutcome, demoInstallPlan } from './install';
import { loadSettings, readStored, storeInstalled, writeStored, loadInstalled } from './storage';

const progressEvent = 'install://progress';

/** Pause between progress reports, so the browser shows them. */
export const demoStepDelay = { ms: 150 };

function fail(code: string, message: string, hint: string | null = null): never {
  const error: AppErrorPayload = { code, message, hint };
  throw error;
}

export function loadSnapshotList(): SnapshotSummary[] {
  const value = readStored('snapshots');
  return Array.isArray(value) ? (value as SnapshotSummary[]) : [];
}

function storeSnapshots(list: SnapshotSummary[]): void {
  writeStored('snapshots', list);
}

export function loadHistory(): HistoryEntry[] {
  const value = readStored('history');
  return Array.isArray(value) ? (value as HistoryEntry[]) : [];
}

/** The applied pack's restore point, or null. */
export function loadInstalledSnapshotId(): string | null {
  const value = readStored('installedSnapshot');
  return typeof value === 'string' ? value : null;
}

function findSnapshot(snapshotId: unknown): SnapshotSummary {
  const found = loadSnapshotList().find((snapshot) => snapshot.id === snapshotId);
  return found ?? fail('notFound', 'That snapshot no longer exists.');
}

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

function restore(snapshot: SnapshotSummary): RestoreOutcome {
  const previous = readStored(`snapshotPack:${snapshot.id}`);
  storeInstalled(typeof previous === 'string' ? previous : null);
  writeStored('installedSnapshot', null);
  storeSnapshots(
    loadSnapshotList().map((entry) =>
      entry.id === snapshot.id ? { ...entry, restoreStatus: 'restored', restoredAt: new Date().toISOString() } : entry,
    ),
  );
  return {
    snapshotId: snapshot.id,
    status: 'restored',
    restored: snapshot.items,
    failed: [],
    message: 'Your previous setup was restored (browser preview).',
  };
}

export function demoRestore(snapshotId: unknown): RestoreOutcome {
  return restore(findSnapshot(snapshotId));
}

export function demoRestoreLatest(): RestoreOutcome {
  const latest = loadSnapshotList().find((snapshot) => snapshot.restoreStatus === 'notRestored');
  if (!latest) {
    fail(
      'notFound',
      'There is no previous setup to restore.',
      'A snapshot is saved automatically each time you apply a pack.',
    );
  }
  return restore(latest);
}

export function demoUninstall(packId: unknown): RestoreOutcome {
  const snapshotId = loadInstalled() === packId ? loadInstalledSnapshotId() : null;
  const snapshot = loadSnapshotList().find((entry) => entry.id === snapshotId);
  if (!snapshot) {
    fail(
      'notFound',
      'This pack has no snapshot, so Tamber cannot safely undo it.',
      'You can restore an earlier snapshot from the Installed page.',
    );
  }
  return restore(snapshot);
}

export function demoRename(snapshotId: unknown, label: unknown): SnapshotSummary {
  const text = typeof label === 'string' ? label : '';
  if (text.trim() === '') fail('manifestInvalid', "'label' must not be empty.");
  if ([...text].length > 80) fail('manifestInvalid', "'label' is longer than the 80 character limit.");
  const renamed = { ...findSnapshot(snapshotId), label: text.trim() };
  storeSnapshots(loadSnapshotList().map((entry) => (entry.id === renamed.id ? renamed : entry)));
  return renamed;
}

export function demoDeleteSnapshot(snapshotId: unknown): null {
  const snapshot = findSnapshot(snapshotId);
  if (snapshot.id === loadInstalledSnapshotId()) {
    fail(
      'conflict',
      'This snapshot is the restore point for the pack you have applied.',
      'Restore or uninstall that pack first, then delete the snapshot.',
    );
  }
  storeSnapshots(loadSnapshotList().filter((entry) => entry.id !== snapshot.id));
  return null;
}
