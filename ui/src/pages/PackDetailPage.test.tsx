import { act, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PackDetail, PackPreview, PackSummary } from '../frame/types';
import { useAppStore } from '../frame/store';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { packSummary, testBootstrap } from '../test/packSummary';
import { PackDetailPage } from './PackDetailPage';

const detailOf = (summary: PackSummary) =>
  ({
    summary,
    manifest: {},
    changes: [],
    permissions: [],
    versionHistory: [],
    screenshots: [],
    related: [],
    creatorPackCount: 1,
  }) as unknown as PackDetail;

const previewOf = (summary: PackSummary) =>
  ({ packId: summary.id, packName: summary.name, simulationNotice: '' }) as PackPreview;

async function renderPackPage(
  summary: PackSummary,
  more: Record<string, (args: Record<string, unknown>) => unknown> = {},
) {
  const fake = installFakeBridge(
    byCommand({
      app_bootstrap: () => testBootstrap,
      catalog_pack: () => detailOf(summary),
      preview_build: () => previewOf(summary),
      install_compatibility: () => new Promise(() => {}),
      ...more,
    }),
  );
  const router = createMemoryRouter(
    [
      { path: '/pack/:packId', element: <PackDetailPage /> },
      { path: '/library', element: <p>library</p> },
    ],
    { initialEntries: [`/pack/${summary.id}`] },
  );
  render(<RouterProvider router={router} />);
  await screen.findByRole('heading', { name: summary.name });
  return { fake, router };
}

// The first render of a page loads the animation and icon modules, which is slow on a busy machine.
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

/** What installed_state answers with `packId` applied and its restore point (or none). */
function appliedState(packId: string, snapshotId: string | null) {
  return { pack: null, snapshot: snapshotId ? { id: snapshotId, packId } : null };
}

describe('PackDetailPage', () => {
  it('uninstalls the applied pack through install_uninstall, never pack_delete, and stays on the page', async () => {
    const { fake, router } = await renderPackPage(packSummary({ origin: 'imported', installed: true }), {
      install_uninstall: () => ({ status: 'restored', message: 'Restored 3 changes.' }),
    });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Uninstall' })));
    expect(useAppStore.getState().toasts.map((toast) => [toast.tone, toast.title])).toContainEqual([
      'success',
      'Restored 3 changes.',
    ]);
    const commands = fake.calls.map((call) => call.command);
    expect(commands).toContain('install_uninstall');
    expect(commands).not.toContain('pack_delete');
    expect(fake.calls.find((call) => call.command === 'install_uninstall')!.args).toEqual({ packId: 'alpha' });
    expect(router.state.location.pathname).toBe('/pack/alpha');
    expect(commands.filter((command) => command === 'catalog_pack')).toHaveLength(2);
  });

  it.each([
    [false, ['Preview & apply', 'Interactive preview'], ['Export', 'Uninstall', 'Reapply']],
    [true, ['Reapply', 'Restore Previous', 'Export'], ['Uninstall', 'Preview & apply']],
  ])('a built-in pack, applied %s, offers its actions', async (installed, shown, hidden) => {
    await renderPackPage(packSummary({ installed }), { installed_state: () => appliedState('alpha', 'snap-alpha') });
    for (const name of shown) expect(screen.getAllByRole('button', { name }).length).toBeGreaterThan(0);
    for (const name of hidden) expect(screen.queryByRole('button', { name })).toBeNull();
  });

  it('while an export runs keeps focus on "Export" and disables the other actions', async () => {
    let finish: (value: unknown) => void = () => {};
    const { fake } = await renderPackPage(packSummary({ origin: 'imported' }), {
      pack_export: () => new Promise((resolve) => (finish = resolve)),
    });
    const exportButton = screen.getByRole('button', { name: 'Export' }) as HTMLButtonElement;
    exportButton.focus();
    fireEvent.click(exportButton);
    expect(document.activeElement).toBe(exportButton);
    expect(exportButton.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(exportButton);
    for (const name of ['Preview & apply', 'Remove']) {
      expect((screen.getByRole('button', { name }) as HTMLButtonElement).disabled).toBe(true);
    }
    await act(async () => finish(null));
    expect(exportButton.getAttribute('aria-disabled')).toBeNull();
    expect((screen.getByRole('button', { name: 'Remove' }) as HTMLButtonElement).disabled).toBe(false);
    expect(fake.calls.filter((call) => call.command === 'pack_export')).toHaveLength(1);
  });

  it("restores the applied pack's own restore point, not the newest snapshot", async () => {
    const { fake } = await renderPackPage(packSummary({ installed: true }), {
      installed_state: () => appliedState('alpha', 'snap-alpha'),
      snapshot_restore: () => ({ status: 'restored', message: 'Your setup from before "Alpha" has been restored.' }),
    });
    await act(async () => fireEvent.click(await screen.findByRole('button', { name: 'Restore Previous' })));
    const commands = fake.calls.map((call) => call.command);
    expect(commands).not.toContain('snapshot_restore_latest');
    expect(fake.calls.find((call) => call.command === 'snapshot_restore')!.args).toEqual({ snapshotId: 'snap-alpha' });
    expect(useAppStore.getState().toasts.map((toast) => [toast.tone, toast.title])).toContainEqual([
      'success',
      'Your setup from before "Alpha" has been restored.',
    ]);
  });

  it.each([
    ['it was applied without a snapshot', () => appliedState('alpha', null)],
    ["the restore point is another pack's", () => appliedState('beta', 'snap-beta')],
    ['the question fails', () => Promise.reject({ code: 'database', message: 'No.', hint: null })],
  ])('offers no "Restore Previous" when %s', async (_case, answer) => {
    await renderPackPage(packSummary({ installed: true }), { installed_state: answer });
    expect(screen.getByRole('button', { name: 'Reapply' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Restore Previous' })).toBeNull();
  });

  it('drops a late answer for the pack it showed before', async () => {
    const packs = { alpha: packSummary(), beta: packSummary({ id: 'beta', name: 'Beta Drift' }) };
    let alphaLoads = 0;
    let finishAlpha = () => {};
    const { router } = await renderPackPage(packs.alpha, {
      catalog_toggle_favorite: () => true,
      catalog_pack: (args) => {
        const summary = packs[args.packId as 'alpha' | 'beta'];
        if (summary.id === 'alpha' && ++alphaLoads > 1)
          return new Promise((resolve) => (finishAlpha = () => resolve(detailOf(summary))));
        return detailOf(summary);
      },
      preview_build: (args) => previewOf(packs[args.packId as 'alpha' | 'beta']),
    });
    // Marking it a favourite reloads the pack; the answer is held back until another pack is shown.
    fireEvent.click(screen.getByRole('button', { name: /favourite/i }));
    await vi.waitFor(() => expect(alphaLoads).toBe(2));
    await act(() => router.navigate('/pack/beta'));
    await screen.findByRole('heading', { name: 'Beta Drift' });
    await act(async () => finishAlpha());
    expect(screen.getByRole('heading', { name: 'Beta Drift' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Alpha Orbit' })).toBeNull();
  });

  it('loads the pack again when its address is visited again, as after an import over it', async () => {
    let version = '1.0.0';
    const { fake, router } = await renderPackPage(packSummary(), {
      catalog_pack: () => detailOf(packSummary({ version })),
    });
    version = '2.0.0';
    await act(() => router.navigate('/pack/alpha'));
    await vi.waitFor(() => expect(fake.calls.filter((call) => call.command === 'catalog_pack')).toHaveLength(2));
    expect(await screen.findByText(/2\.0\.0/)).toBeTruthy();
  });
});
