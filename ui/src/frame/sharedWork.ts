import { useCallback, useSyncExternalStore } from 'react';

// Work that several controls can start but that must run once at a time: a
// pack import (the header's button and the Library page's), or a change to a
// creator project (its save, its additions, its export). All controls of one
// kind are busy while any of them works, and a press that comes meanwhile is
// dropped before it calls anything. The check is synchronous: a component's
// own state would only be seen after a render, and a second Enter or a
// double click can come first.

const running = new Set<string>();
const listeners = new Set<() => void>();

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

function setRunning(kind: string, on: boolean) {
  if (on) running.add(kind);
  else running.delete(kind);
  for (const listener of listeners) listener();
}

/**
 * Runs `work` as the one work of `kind`. Answers its result, or undefined
 * without running it while other work of that kind is still running.
 */
export async function runSharedWork<T>(kind: string, work: () => Promise<T>): Promise<T | undefined> {
  if (running.has(kind)) return undefined;
  setRunning(kind, true);
  try {
    return await work();
  } finally {
    setRunning(kind, false);
  }
}

/** Whether work of `kind` runs now, kept current, and the way to run some. */
export function useSharedWork(kind: string) {
  const busy = useSyncExternalStore(subscribe, () => running.has(kind));
  const run = useCallback(<T>(work: () => Promise<T>) => runSharedWork(kind, work), [kind]);
  return { busy, run };
}

/** Importing a .lumekit file: its open dialog and the import behind it. */
export const packImportWork = 'pack-import';

/** Marking a pack a favourite or not, and showing the answer: every heart of that pack. */
export const favoriteWork = (packId: string) => `favourite:${packId}`;

/** Saving the settings after a switch or choice of the Settings page. */
export const settingsSaveWork = 'settings-save';

/** Opening one of Tamber's folders in the file manager, from any button that opens it. */
export const folderWork = (key: string) => `folder:${key}`;

/** Giving a snapshot a new label: a held Enter in its dialog repeats the Save. */
export const snapshotRenameWork = 'snapshot-rename';
