import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, type Location } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import type { AppBootstrap, ImportResult } from './types';

const bootstrap = {
  appVersion: '1.0.1',
  sandboxed: false,
  modeNotice: 'System changes are enabled. Applying a pack will change your Windows desktop wallpaper.',
  settings: { uiScale: 1, reducedMotion: false },
} as AppBootstrap;

function setWidth(width: number) {
  Object.defineProperty(window, 'innerWidth', { value: width, configurable: true, writable: true });
}

// Each test gets a fresh store and router, as a freshly loaded page would: the
// page's own routes under a data router, as main.tsx mounts them.
async function renderApp(path = '/') {
  vi.resetModules();
  const { appRoutes } = await import('./routes');
  const router = createMemoryRouter(appRoutes, { initialEntries: [path] });
  render(<RouterProvider router={router} />);
  return {
    get location(): Location {
      return router.state.location;
    },
  };
}

// Each test loads the whole router, every page with it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => setWidth(1440));

describe('start-up', () => {
  it('shows the start-up screen, then the shell filled from app_bootstrap', async () => {
    let finish: (value: AppBootstrap) => void = () => {};
    const fake = installFakeBridge(() => new Promise((resolve) => (finish = resolve)));
    await renderApp();
    expect(screen.getByText('Starting Tamber…')).toBeTruthy();
    await act(async () => finish(bootstrap));
    expect(await screen.findByText('v1.0.1')).toBeTruthy();
    const badge = screen.getByTitle(bootstrap.modeNotice);
    expect(badge.textContent).toBe('System changes on');
    expect(fake.calls.filter((call) => call.command === 'app_bootstrap')).toHaveLength(1);
  });

  it('still draws the shell after a failed start-up, in Safe Simulation with a bare version', async () => {
    installFakeBridge(() => {
      throw { code: 'database', message: 'The local application database could not be updated.', hint: 'Restart.' };
    });
    // A page that calls no command, so the start-up failure is the only alert.
    await renderApp('/settings');
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('Tamber could not finish starting up');
    expect(alert.textContent).toContain('The local application database could not be updated.');
    expect(alert.textContent).not.toContain('Restart.');
    expect(screen.getByText('Safe Simulation')).toBeTruthy();
    expect(screen.getByText('v')).toBeTruthy();
  });

  it('draws the desktop layer without the shell or a start-up call', async () => {
    const fake = installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    await renderApp('/desktop-layer');
    expect(screen.queryByText('Starting Tamber…')).toBeNull();
    expect(screen.queryByRole('navigation')).toBeNull();
    await waitFor(() => expect(fake.calls.map((call) => call.command)).toEqual(['desktop_layer_contents']));
  });

  it("shows the router's own not-found screen for an unknown path, without the shell or a start-up call", async () => {
    const fake = installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    await renderApp('/nowhere');
    expect(screen.getByText(/404 Not Found/)).toBeTruthy();
    expect(screen.queryByText('Starting Tamber…')).toBeNull();
    expect(screen.queryByRole('navigation')).toBeNull();
    expect(fake.calls).toEqual([]);
  });
});

describe('a page that fails to draw', () => {
  it("shows the router's own error screen with the reason, in place of the whole window", async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.resetModules();
    vi.doMock('../pages/SettingsPage', () => ({
      SettingsPage: () => {
        throw new Error('The settings page broke.');
      },
    }));
    try {
      installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
      const { appRoutes } = await import('./routes');
      render(<RouterProvider router={createMemoryRouter(appRoutes, { initialEntries: ['/settings'] })} />);
      expect(await screen.findByText('Unexpected Application Error!')).toBeTruthy();
      expect(screen.getByText('The settings page broke.')).toBeTruthy();
      expect(screen.queryByRole('navigation')).toBeNull();
    } finally {
      vi.doUnmock('../pages/SettingsPage');
      vi.restoreAllMocks();
    }
  });
});

describe('sidebar', () => {
  it.each([
    [1179, true],
    [1180, false],
  ])('at %d px starts collapsed: %s', async (width, collapsed) => {
    setWidth(width);
    installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    await renderApp();
    await screen.findByRole('navigation');
    const library = screen.getByRole('link', { name: 'Library' });
    expect(library.textContent).toBe(collapsed ? '' : 'Library');
    expect(library.getAttribute('title')).toBe(collapsed ? 'Library' : null);
    expect(screen.getByRole('button', { name: collapsed ? 'Expand' : 'Collapse' })).toBeTruthy();
  });

  it('keeps a manual toggle until the next resize', async () => {
    installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    await renderApp();
    fireEvent.click(await screen.findByRole('button', { name: 'Collapse' }));
    expect(screen.getByRole('button', { name: 'Expand' })).toBeTruthy();
    act(() => {
      setWidth(1300);
      window.dispatchEvent(new Event('resize'));
    });
    expect(screen.getByRole('button', { name: 'Collapse' })).toBeTruthy();
  });

  it.each([
    ['/', 'Discover'],
    ['/library', 'Library'],
    ['/create/project-1', 'Create'],
    ['/settings', 'Settings'],
    ['/pack/orbital-night', null],
    ['/search?q=x', null],
  ])('on %s lights %s', async (path, active) => {
    installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    await renderApp(path);
    const nav = await screen.findByRole('navigation');
    const lit = within(nav)
      .getAllByRole('link')
      .filter((link) => link.getAttribute('aria-current') === 'page')
      .map((link) => link.textContent);
    expect(lit).toEqual(active ? [active] : []);
  });
});

describe('header search', () => {
  it('stays put on blank text and sends trimmed text URI-encoded', async () => {
    installFakeBridge(byCommand({ app_bootstrap: () => bootstrap }));
    const router = await renderApp('/library');
    const input = await screen.findByPlaceholderText('Search packs, creators, tags…');
    fireEvent.change(input, { target: { value: '   ' } });
    fireEvent.submit(screen.getByRole('search'));
    expect(router.location.pathname).toBe('/library');

    fireEvent.change(input, { target: { value: '  neon & dark ' } });
    fireEvent.submit(screen.getByRole('search'));
    await waitFor(() => expect(router.location.pathname).toBe('/search'));
    expect(router.location.search).toBe('?q=neon%20%26%20dark');
    expect(new URLSearchParams(router.location.search).get('q')).toBe('neon & dark');
    expect((input as HTMLInputElement).value).toBe('  neon & dark ');
  });
});

describe('Import Pack', () => {
  const imported = {
    packId: 'moss-archive',
    message: 'Imported "Moss Archive" 1.0.3.',
    fileCount: 12,
    sizeDisplay: '2.4 MB',
    validation: { warnings: [] },
  } as unknown as ImportResult;

  function bridgeAnswering(importAnswer: () => unknown) {
    return installFakeBridge(byCommand({ app_bootstrap: () => bootstrap, pack_import: importAnswer }));
  }

  it('shows nothing when the dialog is cancelled, and enables the button again', async () => {
    bridgeAnswering(() => null);
    const router = await renderApp('/settings');
    const button = await screen.findByRole('button', { name: 'Import Pack' });
    await act(async () => fireEvent.click(button));
    expect(screen.queryByRole('button', { name: 'Dismiss' })).toBeNull();
    expect((button as HTMLButtonElement).disabled).toBe(false);
    expect(button.getAttribute('aria-disabled')).toBeNull();
    expect(router.location.pathname).toBe('/settings');
  });

  it.each([
    [12, '12 files, 2.4 MB.'],
    [1, '1 file, 2.4 MB.'],
  ])('reports %i file(s) and the size, then opens the pack', async (fileCount, description) => {
    bridgeAnswering(() => ({ ...imported, fileCount }));
    const router = await renderApp();
    await act(async () => fireEvent.click(await screen.findByRole('button', { name: 'Import Pack' })));
    expect(await screen.findByText('Imported "Moss Archive" 1.0.3.')).toBeTruthy();
    expect(screen.getByText(description)).toBeTruthy();
    expect(router.location.pathname).toBe('/pack/moss-archive');
  });

  it('warns with the number of notes when validation found some', async () => {
    bridgeAnswering(() => ({ ...imported, validation: { warnings: [{}, {}] } }));
    await renderApp();
    await act(async () => fireEvent.click(await screen.findByRole('button', { name: 'Import Pack' })));
    expect(await screen.findByText('Imported with 2 notes.')).toBeTruthy();
  });

  it('shows the failure with its message and hint and stays on the view', async () => {
    bridgeAnswering(() => {
      throw {
        code: 'manifestInvalid',
        message: 'This file does not contain a manifest.json, so it is not a valid pack.',
        hint: 'A .lumekit archive must have manifest.json at its top level.',
      };
    });
    const router = await renderApp('/create');
    await act(async () => fireEvent.click(await screen.findByRole('button', { name: 'Import Pack' })));
    // The page behind may raise toasts of its own from the same failing bridge.
    const alerts = await screen.findAllByRole('alert');
    const alert = alerts.find((candidate) => candidate.textContent?.includes('Import failed'));
    if (!alert) throw new Error('no "Import failed" toast');
    expect(alert.textContent).toContain('This file does not contain a manifest.json, so it is not a valid pack.');
    expect(alert.textContent).toContain('A .lumekit archive must have manifest.json at its top level.');
    expect(router.location.pathname).toBe('/create');
  });
});
