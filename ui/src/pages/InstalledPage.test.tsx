import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '../frame/store';
import type { HistoryEntry, InstalledState, SnapshotSummary } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { packSummary } from '../test/packSummary';
import { InstalledPage } from './InstalledPage';

vi.setConfig({ testTimeout: 20_000 });

const emptyState: InstalledState = {
  pack: null,
  installedAt: null,
  packVersion: null,
  snapshot: null,
  components: [],
  sandboxed: true,
  desktopLayer: { visible: false, widgetCount: 0, overlayCount: 0, unsupportedWidgets: [], available: true, notice: 'Hidden.' },
  stagedLibrary: { entries: [] },
  history: [],
  modeNotice: 'Safe Simulation Mode is on.',
};

const history = (result: string): HistoryEntry =>
  ({
    id: `h-${result}`,
    packName: `Pack ${result}`,
    result,
    sandboxed: true,
    startedAt: '2026-12-01T10:00:00Z',
    durationMs: 1500,
    message: `It ${result}.`,
    log: ['first line', 'second line'],
  }) as HistoryEntry;

const snapshot = { id: 'snap-3', label: 'Before Orbital Night', status: 'complete', items: ['Desktop wallpaper'], sizeDisplay: '2 MB' } as SnapshotSummary;

const appliedState: InstalledState = {
  ...emptyState,
  pack: packSummary({ id: 'orbital-night', name: 'Orbital Night' }),
  installedAt: '2026-12-01T10:00:00Z',
  packVersion: '1.2.0',
  snapshot,
  components: ['Wallpaper', 'Accent'],
  history: [history('completed'), history('rolledBack')],
  stagedLibrary: {
    entries: [{ packId: 'p', packName: 'orbital night', kind: 'cursors', items: ['arrow'], sandboxed: true, stagedAt: '2026-12-01T10:00:00Z' }],
  },
};

function renderPage(table: Parameters<typeof byCommand>[0]) {
  const fake = installFakeBridge(byCommand(table));
  const router = createMemoryRouter(
    [
      { path: '/installed', element: <InstalledPage /> },
      { path: '/', element: <p>discover</p> },
    ],
    { initialEntries: ['/installed'] },
  );
  render(<RouterProvider router={router} />);
  return { fake, router };
}

beforeEach(() => useAppStore.setState({ toasts: [] }));
afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

describe('InstalledPage', () => {
  it('shows only the header, the empty state and the empty history on a new installation', async () => {
    renderPage({ installed_state: () => emptyState });
    expect(await screen.findByText('No pack is currently applied')).toBeTruthy();
    expect(screen.getByText('Safe Simulation Mode is on.')).toBeTruthy();
    expect(screen.getByText('Nothing has been applied yet.')).toBeTruthy();
    expect(screen.queryByText('Desktop layer')).toBeNull();
    expect(screen.queryByText('Your Tamber library')).toBeNull();
  });

  it('shows the applied pack, its snapshot, the library and the history in their tones', async () => {
    renderPage({ installed_state: () => appliedState });
    const card = await screen.findByTestId('active-pack');
    expect(within(card).getByText('Orbital Night')).toBeTruthy();
    expect(within(card).getByText('Simulated')).toBeTruthy();
    expect(within(card).getByText('1 items saved · 2 MB')).toBeTruthy();
    expect(screen.getByText('Cursors From Orbital Night')).toBeTruthy();
    expect(screen.getByText(/^1 item ·/)).toBeTruthy();
    const rows = screen.getAllByTestId('history-row');
    expect(within(rows[0]).getByText('completed').className).toContain('text-positive');
    expect(within(rows[1]).getByText('Rolled back').className).toContain('text-warning');
    fireEvent.click(rows[1]);
    expect(await screen.findByText('Pack rolledBack — installation log')).toBeTruthy();
    expect(screen.getByText(/first line/)).toBeTruthy();
  });

  it("restores the applied pack's own snapshot by id; meanwhile Restore is busy and Uninstall disabled", async () => {
    let finish: (value: unknown) => void = () => {};
    const { fake } = renderPage({
      installed_state: () => appliedState,
      snapshot_restore: () => new Promise((resolve) => (finish = resolve)),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Restore Previous Setup' }));
    expect((screen.getByRole('button', { name: /Uninstall/ }) as HTMLButtonElement).disabled).toBe(true);
    const restore = screen.getByRole('button', { name: /Restore Previous Setup/ }) as HTMLButtonElement;
    // Busy, it keeps keyboard focus; a second press is ignored.
    expect(restore.disabled).toBe(false);
    expect(restore.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(restore);
    await act(async () => finish({ status: 'restored', message: 'Your previous setup is back.' }));
    expect(fake.calls.map((call) => [call.command, call.args])).toEqual([
      ['installed_state', {}],
      ['snapshot_restore', { snapshotId: 'snap-3' }],
      ['installed_state', {}],
    ]);
    expect(useAppStore.getState().toasts.map((t) => [t.tone, t.title])).toEqual([['success', 'Your previous setup is back.']]);
  });

  it('offers no restore for an install without a snapshot, and uninstalls by pack id', async () => {
    const { fake } = renderPage({
      installed_state: () => ({ ...appliedState, snapshot: null }),
      install_uninstall: () => {
        throw { code: 'notFound', message: 'This pack has no snapshot, so Tamber cannot safely undo it.', hint: 'Try Settings.' };
      },
    });
    expect(await screen.findByText('No snapshot recorded for this install.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Restore Previous Setup' })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Uninstall' })));
    expect(fake.calls[1]).toEqual({ command: 'install_uninstall', args: { packId: 'orbital-night' } });
    expect(useAppStore.getState().toasts.map((t) => [t.tone, t.title, t.hint])).toEqual([
      ['danger', 'Uninstall failed', 'Try Settings.'],
    ]);
  });

  it('shows the layer card, toggles the layer and reports its notice', async () => {
    let visible = false;
    const layer = () => ({ ...emptyState.desktopLayer, widgetCount: 2, visible, notice: visible ? 'Shown.' : 'Hidden.' });
    renderPage({
      installed_state: () => ({ ...emptyState, desktopLayer: layer() }),
      desktop_layer_set_visible: (args) => {
        visible = args.visible as boolean;
        return layer();
      },
    });
    const show = await screen.findByRole('button', { name: 'Show on desktop' });
    await act(async () => fireEvent.click(show));
    expect(await screen.findByRole('button', { name: 'Hide layer' })).toBeTruthy();
    expect(useAppStore.getState().toasts.map((t) => [t.tone, t.title])).toEqual([['info', 'Shown.']]);
  });

  it('draws nothing after a failed first load, with a danger toast', async () => {
    renderPage({
      installed_state: () => {
        throw { code: 'database', message: 'The local application database could not be updated.', hint: null };
      },
    });
    await vi.waitFor(() => expect(useAppStore.getState().toasts).toHaveLength(1));
    expect(useAppStore.getState().toasts[0]).toMatchObject({ tone: 'danger', title: 'Could not load installed state' });
    expect(screen.queryByText('Installed')).toBeNull();
  });
});
