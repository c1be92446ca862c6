import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '../frame/store';
import type { AppSettings, SnapshotSummary } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { SnapshotsSection } from './SnapshotsSection';

vi.setConfig({ testTimeout: 20_000 });

const summary = (id: string, fields: Partial<SnapshotSummary> = {}): SnapshotSummary =>
  ({
    id,
    label: `Before ${id}`,
    status: 'complete',
    restoreStatus: 'notRestored',
    createdAt: '2026-12-01T10:00:00Z',
    items: ['Desktop wallpaper'],
    sizeDisplay: '2 MB',
    ...fields,
  }) as SnapshotSummary;

const tooLong = { code: 'manifestInvalid', message: "'label' is longer than the 80 character limit.", hint: null };

function renderSection(table: Parameters<typeof byCommand>[0], snapshotLimit = 20) {
  const fake = installFakeBridge(byCommand(table));
  const update = vi.fn();
  render(<SnapshotsSection local={{ snapshotLimit } as AppSettings} update={update} />);
  return { fake, update };
}

const toasts = () => useAppStore.getState().toasts.map((t) => [t.tone, t.title, t.description]);

beforeEach(() => useAppStore.setState({ toasts: [] }));
afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

describe('SnapshotsSection', () => {
  it('says so when there are no snapshots', async () => {
    renderSection({ snapshots_list: () => [] });
    expect(await screen.findByText('No snapshots yet. One is saved automatically before each install.')).toBeTruthy();
  });

  it('shows the badges of a damaged, partly restored snapshot and a warning toast for a partial restore', async () => {
    const { fake } = renderSection({
      snapshots_list: () => [summary('a', { status: 'damaged', restoreStatus: 'partiallyRestored' })],
      snapshot_restore: () => ({ status: 'partiallyRestored', message: 'Restored 1 of 2.' }),
    });
    const row = await screen.findByTestId('snapshot-row');
    expect(within(row).getByText('Damaged')).toBeTruthy();
    expect(within(row).getByText('Restored')).toBeTruthy();
    expect(within(row).getByText(/· 1 items · 2 MB$/)).toBeTruthy();
    await act(async () => fireEvent.click(within(row).getByRole('button', { name: 'Restore' })));
    expect(toasts()).toEqual([['warning', 'Restored 1 of 2.', undefined]]);
    expect(fake.calls.map((c) => c.command)).toEqual(['snapshots_list', 'snapshot_restore', 'snapshots_list']);
  });

  it('keeps the rename modal open on a refused label and closes it after a rename', async () => {
    let label = 'Before a';
    const { fake } = renderSection({
      snapshots_list: () => [summary('a', { label })],
      snapshot_rename: (args) => {
        if ((args.label as string).length > 80) throw tooLong;
        label = args.label as string;
        return summary('a', { label });
      },
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Rename' }));
    const field = screen.getByRole('textbox', { name: 'Snapshot label' }) as HTMLInputElement;
    expect(field.value).toBe('Before a');
    fireEvent.change(field, { target: { value: 'x'.repeat(81) } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Save' })));
    expect(toasts()).toEqual([['danger', "'label' is longer than the 80 character limit.", undefined]]);
    expect(screen.getByRole('dialog', { name: 'Rename snapshot' })).toBeTruthy();

    fireEvent.change(field, { target: { value: '  Evening  ' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Save' })));
    expect(fake.calls.filter((c) => c.command === 'snapshot_rename').at(-1)?.args).toEqual({
      snapshotId: 'a',
      label: '  Evening  ',
    });
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await screen.findByText('  Evening  '.trim())).toBeTruthy();
  });

  it('saves from the field as Save does, once while a rename runs', async () => {
    let answer: (value: SnapshotSummary) => void = () => {};
    const { fake } = renderSection({
      snapshots_list: () => [summary('a')],
      snapshot_rename: () => new Promise<SnapshotSummary>((resolve) => (answer = resolve)),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Rename' }));
    const field = screen.getByRole('textbox', { name: 'Snapshot label' }) as HTMLInputElement;
    // Enter in a field submits its form through the form's submit button.
    const save = screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;
    expect(save.type).toBe('submit');
    expect(save.form).toBe(field.form);
    fireEvent.change(field, { target: { value: 'Evening' } });
    await act(async () => {
      fireEvent.submit(field.form!);
      fireEvent.submit(field.form!);
    });
    const renames = () => fake.calls.filter((c) => c.command === 'snapshot_rename');
    expect(renames().map((c) => c.args)).toEqual([{ snapshotId: 'a', label: 'Evening' }]);
    await act(async () => answer(summary('a', { label: 'Evening' })));
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('deletes with a success toast and reports a refusal with its message', async () => {
    let list = [summary('a'), summary('b')];
    renderSection({
      snapshots_list: () => list,
      snapshot_delete: (args) => {
        if (args.snapshotId === 'a') {
          throw { code: 'conflict', message: 'This snapshot is the restore point for the pack you have applied.', hint: 'x' };
        }
        list = list.filter((s) => s.id !== args.snapshotId);
        return null;
      },
    });
    const rows = await screen.findAllByTestId('snapshot-row');
    await act(async () => fireEvent.click(within(rows[1]).getByRole('button', { name: 'Delete snapshot' })));
    await vi.waitFor(() => expect(screen.getAllByTestId('snapshot-row')).toHaveLength(1));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete snapshot' })));
    expect(toasts()).toEqual([
      ['success', 'Snapshot deleted', undefined],
      ['danger', 'This snapshot is the restore point for the pack you have applied.', undefined],
    ]);
  });

  it('keeps the slider within 1 to 100 while the text shows a stored 150', async () => {
    const { update } = renderSection({ snapshots_list: () => [] }, 150);
    expect(screen.getByText('150 snapshots')).toBeTruthy();
    const slider = screen.getByRole('slider', { name: 'Keep at most' }) as HTMLInputElement;
    expect(slider.max).toBe('100');
    expect(slider.value).toBe('100');
    fireEvent.change(slider, { target: { value: '1' } });
    expect(update).toHaveBeenCalledWith({ snapshotLimit: 1 });
    await screen.findByText(/No snapshots yet/);
  });
});
