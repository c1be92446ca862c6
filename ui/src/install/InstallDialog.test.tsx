import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '../frame/store';
import type { AppSettings, CompatibilityReport, InstallOutcome, InstallPlan } from '../frame/types';
import { byCommand, installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { InstallDialog } from './InstallDialog';

vi.setConfig({ testTimeout: 20_000 });

const report = {
  compatible: true,
  modeNotice: 'Safe Simulation Mode is on.',
  issues: [
    { severity: 'note', title: 'A note', detail: 'not listed' },
    { severity: 'limitation', title: 'Lock screen', detail: 'Preview only.' },
  ],
} as CompatibilityReport;

const plan = {
  sandboxed: true,
  effectiveCount: 1,
  operations: [{ id: 'op-1', title: 'Set the wallpaper', detail: 'Orbit.png', support: 'systemApply' }],
  skipped: [{ componentId: 'lock', reason: 'Lock screens are preview-only.' }],
} as InstallPlan;

const outcome = (snapshotId: string | null) =>
  ({ message: 'Orbital Night is applied.', sandboxed: true, snapshotId, log: ['line one'] }) as InstallOutcome;

type Table = Parameters<typeof byCommand>[0];

function openDialog(table: Table, settings: Partial<AppSettings> = {}) {
  useAppStore.setState({ settings: { automaticSnapshots: true, ...settings } as AppSettings, toasts: [] });
  const fake = installFakeBridge(
    byCommand({ install_compatibility: () => report, install_plan: () => plan, ...table }),
  );
  const onClose = vi.fn();
  const onChanged = vi.fn();
  render(<InstallDialog open packId="orbital-night" packName="Orbital Night" onClose={onClose} onChanged={onChanged} />);
  return { fake, onClose, onChanged };
}

let resolveApply: (value: unknown) => void;
let rejectApply: (error: unknown) => void;
const pendingApply = () =>
  new Promise((resolve, reject) => {
    resolveApply = resolve;
    rejectApply = reject;
  });

beforeEach(() => {
  useAppStore.setState({ toasts: [] });
});
afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

async function confirm(fake: FakeBridge) {
  const button = await screen.findByRole('button', { name: 'Simulate apply' });
  await act(async () => fireEvent.click(button));
  return fake;
}

describe('InstallDialog plan', () => {
  it('lists the steps and skipped parts, hides notes and reads "1 change will be made"', async () => {
    openDialog({});
    expect(await screen.findByText('1 change will be made')).toBeTruthy();
    expect(screen.getByText('Safe Simulation Mode')).toBeTruthy();
    expect(screen.getByText('Lock screen')).toBeTruthy();
    expect(screen.queryByText('A note')).toBeNull();
    expect(screen.getByText('Set the wallpaper')).toBeTruthy();
    expect(screen.getByText('Skipped')).toBeTruthy();
  });

  it('disables the confirm button for an incompatible pack while still listing the plan', async () => {
    openDialog({ install_compatibility: () => ({ ...report, compatible: false }) });
    const button = (await screen.findByRole('button', { name: 'Simulate apply' })) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(screen.getByText('Set the wallpaper')).toBeTruthy();
  });

  it.each([
    [true, 'A snapshot is saved first, so this is fully reversible.'],
    [false, 'Automatic snapshots are switched off; this install cannot be rolled back.'],
  ])('with automatic snapshots %s promises only what will happen', async (automaticSnapshots, sentence) => {
    openDialog({}, { automaticSnapshots });
    expect(await screen.findByText(sentence)).toBeTruthy();
    expect(screen.queryAllByText('A snapshot is saved first, so this is fully reversible.')).toHaveLength(
      automaticSnapshots ? 1 : 0,
    );
  });

  it('goes to the failed step when checking fails, without onChanged', async () => {
    const { onChanged } = openDialog({
      install_plan: () => {
        throw { code: 'notFound', message: 'That pack is not in the catalogue.', hint: 'Try another.' };
      },
    });
    expect(await screen.findByText('This pack was not applied', undefined, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByText('That pack is not in the catalogue.')).toBeTruthy();
    expect(screen.getByText('Try another.')).toBeTruthy();
    expect(onChanged).not.toHaveBeenCalled();
  });
});

describe('InstallDialog applying', () => {
  it("subscribes before the apply call, follows only its pack's reports and cannot be closed meanwhile", async () => {
    const { fake, onClose, onChanged } = openDialog({
      install_apply: () => {
        // By the time the call arrives the subscription is in place.
        expect(fake.listenerCount('install://progress')).toBe(1);
        return pendingApply();
      },
    });
    await confirm(fake);
    await screen.findByTestId('install-progress-bar', undefined, { timeout: 5000 });
    const bar = () => screen.getByTestId('install-progress-bar').getAttribute('data-percent');
    expect(bar()).toBe('10');
    act(() => fake.emit('install://progress', { packId: 'orbital-night', phase: 'applying', current: 2, total: 5, message: 'Step two' }));
    expect(bar()).toBe('40');
    expect(screen.getByText('Step 2 of 5')).toBeTruthy();
    act(() => fake.emit('install://progress', { packId: 'other', phase: 'rollingBack', current: 0, total: 0, message: 'Other' }));
    expect(bar()).toBe('40');
    expect(screen.getByText('Step two')).toBeTruthy();
    act(() => fake.emit('install://progress', { packId: 'orbital-night', phase: 'rollingBack', current: 0, total: 0, message: '' }));
    expect(bar()).toBe('60');
    expect(screen.getByText('Rolling back safely')).toBeTruthy();

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();

    await act(async () => resolveApply(outcome('snap-1')));
    expect(await screen.findByText('Applied successfully', undefined, { timeout: 5000 })).toBeTruthy();
    expect(fake.listenerCount('install://progress')).toBe(0);
    expect(onChanged).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalled();
  });

  it('shows a failed install with its hint, calls onChanged and unsubscribes', async () => {
    const { fake, onChanged } = openDialog({ install_apply: pendingApply });
    await confirm(fake);
    await act(async () =>
      rejectApply({ code: 'installRolledBack', message: 'Orbital Night could not be applied.', hint: 'Nothing changed.' }),
    );
    expect(await screen.findByText('This pack was not applied', undefined, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByText('Nothing changed.')).toBeTruthy();
    expect(onChanged).toHaveBeenCalledTimes(1);
    expect(fake.listenerCount('install://progress')).toBe(0);
  });
});

describe('InstallDialog done', () => {
  it("restores the snapshot this install saved, by its id, never the newest one", async () => {
    const { fake, onClose, onChanged } = openDialog({
      install_apply: () => outcome('snap-7'),
      snapshot_restore: () => ({ status: 'partiallyRestored', message: 'Restored 2 of 3 changes.' }),
    });
    await confirm(fake);
    const restore = await screen.findByRole('button', { name: 'Restore Previous Setup' }, { timeout: 5000 });
    await act(async () => fireEvent.click(restore));
    expect(fake.calls.filter((call) => call.command.startsWith('snapshot'))).toEqual([
      { command: 'snapshot_restore', args: { snapshotId: 'snap-7' } },
    ]);
    expect(useAppStore.getState().toasts.map((t) => [t.tone, t.title])).toEqual([['warning', 'Restored 2 of 3 changes.']]);
    expect(onChanged).toHaveBeenCalledTimes(2);
    expect(onClose).toHaveBeenCalled();
  });

  it('offers no restore when the install saved no snapshot', async () => {
    const { fake } = openDialog({ install_apply: () => outcome(null) });
    await confirm(fake);
    expect(await screen.findByText('Applied successfully', undefined, { timeout: 5000 })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Restore Previous Setup' })).toBeNull();
    expect(screen.getByText('Simulated safely — your real desktop was not changed.')).toBeTruthy();
  });

  it('keeps the done step after a failed restore, with a danger toast', async () => {
    const { fake, onClose } = openDialog({
      install_apply: () => outcome('snap-1'),
      snapshot_restore: () => {
        throw { code: 'notFound', message: 'That snapshot no longer exists.', hint: null };
      },
    });
    await confirm(fake);
    const restore = await screen.findByRole('button', { name: 'Restore Previous Setup' }, { timeout: 5000 });
    await act(async () => fireEvent.click(restore));
    expect(useAppStore.getState().toasts.map((t) => [t.tone, t.title, t.description])).toEqual([
      ['danger', 'Restore failed', 'That snapshot no longer exists.'],
    ]);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText('Applied successfully')).toBeTruthy();
  });

  it('fills four stars and toggles the change list', async () => {
    const { fake } = openDialog({ install_apply: () => outcome(null) });
    await confirm(fake);
    fireEvent.click(await screen.findByRole('button', { name: '4 stars' }, { timeout: 5000 }));
    expect(screen.getAllByRole('button', { pressed: true })).toHaveLength(4);
    fireEvent.click(screen.getByRole('button', { name: 'View changes' }));
    expect(screen.getByText('line one')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Hide changes' })).toBeTruthy();
  });
});
