// The demo's snapshots, history and applied pack: restoring or uninstalling
// puts the previously applied pack back.

import type { AppErrorPayload, HistoryEntry, RestoreOutcome, SnapshotSummary } from '../frame/types';
import { readStored, storeInstalled, writeStored, loadInstalled } from './storage';

function fail(code: string, message: string, hint: string | null = null): never {
  const error: AppErrorPayload = { code, message, hint };
  throw error;
}

export function loadSnapshotList(): SnapshotSummary[] {
  const value = readStored('snapshots');
  return Array.isArray(value) ? (value as SnapshotSummary[]) : [];
}

export function storeSnapshots(list: SnapshotSummary[]): void {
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
