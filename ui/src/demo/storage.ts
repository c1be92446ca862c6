// What the browser demo remembers between reloads, in local storage under
// "tamber:<name>" as JSON. Storage that cannot be read gives the default and a
// write that fails is dropped: the demo never fails a command over it.

import type { AppSettings, SnapshotSummary } from '../frame/types';

export const demoSettings: AppSettings = {
  launchOnStartup: false,
  automaticUpdates: false,
  confirmBeforeApplying: true,
  theme: 'midnight',
  uiScale: 1,
  reducedMotion: false,
  packAccentInApp: true,
  sandboxMode: true,
  allowSystemChanges: false,
  automaticSnapshots: true,
  rollbackOnFailure: true,
  snapshotLimit: 20,
  defaultSort: 'trending',
  verboseLogging: false,
};

export function readStored(name: string): unknown {
  try {
    const text = window.localStorage.getItem(`tamber:${name}`);
    return text === null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}

export function writeStored(name: string, value: unknown): void {
  try {
    window.localStorage.setItem(`tamber:${name}`, JSON.stringify(value));
  } catch {
    // Private windows and full quotas refuse writes; the demo simply forgets.
  }
}

const isTextList = (value: unknown): value is string[] =>
  Array.isArray(value) && value.every((item) => typeof item === 'string');

export function loadSettings(): AppSettings {
  const value = readStored('settings');
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as AppSettings) : demoSettings;
}

export function storeSettings(settings: AppSettings): void {
  writeStored('settings', settings);
}

export function loadFavorites(): string[] {
  const value = readStored('favorites');
  return isTextList(value) ? value : [];
}

export function storeFavorites(ids: string[]): void {
  writeStored('favorites', ids);
}

/** The pack the demo last "applied", or null. */
export function loadInstalled(): string | null {
  const value = readStored('installed');
  return typeof value === 'string' ? value : null;
}

export function storeInstalled(packId: string | null): void {
  writeStored('installed', packId);
}

/** The stored snapshot list, which nothing in the demo writes: a browser keeps no snapshots. */
export function loadSnapshots(): SnapshotSummary[] {
  const value = readStored('snapshots');
  return Array.isArray(value) ? (value as SnapshotSummary[]) : [];
}
