import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, Outlet, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HeaderSearch } from '../frame/HeaderSearch';
import { useAppStore } from '../frame/store';
import type { CatalogQuery, PackSummary } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { packSummary, testBootstrap } from '../test/packSummary';
import { SearchPage } from './SearchPage';

// The page under the shell's header search, as the app routes it.
async function renderApp(path: string) {
  const router = createMemoryRouter(
    [
      {
        path: '/',
        element: (
          <>
            <HeaderSearch />
            <Outlet />
          </>
        ),
        children: [
          { index: true, element: <p>Discover</p> },
          { path: 'search', element: <SearchPage /> },
        ],
      },
    ],
    { initialEntries: [path] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

/**
 * A bridge whose searches wait until the test answers them, newest last in
 * `pending`; a search called off rejects as the bridge does.
 */
function deferredSearches() {
  const pending: {
    query: CatalogQuery;
    signal?: AbortSignal;
    beforeParse?: (length: number) => Promise<unknown> | void;
    answer: (packs: PackSummary[]) => void;
  }[] = [];
  const fake = installFakeBridge(
    byCommand({
      app_bootstrap: () => testBootstrap,
      catalog_categories: () => ['dark', 'retro'],
      catalog_search: (args, options) =>
        new Promise<PackSummary[]>((answer, refuse) => {
          const signal = options?.signal;
          signal?.addEventListener('abort', () => refuse(signal.reason));
          pending.push({ query: args.query as CatalogQuery, signal, beforeParse: options?.beforeParse, answer });
        }),
    }),
  );
  return { pending, fake };
}

const named = (...names: string[]) => names.map((name) => packSummary({ id: name.toLowerCase(), name }));

// The first render of a page loads the animation and icon modules, which is slow on a busy machine.
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

describe('SearchPage', () => {
  it('shows the newest answer even when an older one arrives later', async () => {
    const { pending } = deferredSearches();
    await renderApp('/search');
    const field = await screen.findByRole('textbox', { name: 'Search' });
    await waitFor(() => expect(pending).toHaveLength(1));
    for (const text of ['a', 'ab', 'abc']) fireEvent.change(field, { target: { value: text } });
    await waitFor(() => expect(pending).toHaveLength(4));
    expect(pending.map((call) => call.query.search)).toEqual(['', 'a', 'ab', 'abc']);

    await act(async () => pending[3].answer(named('Latest answer')));
    await act(async () => pending[1].answer(named('Stale', 'Older')));
    expect(screen.getByText('Latest answer')).toBeTruthy();
    expect(screen.queryByText('Stale')).toBeNull();
    expect(screen.getByText('1 pack')).toBeTruthy();
  });

  it('calls off each search a newer one overtakes, and on leaving the page the one running, reporting neither', async () => {
    const { pending } = deferredSearches();
    const router = await renderApp('/search');
    const field = await screen.findByRole('textbox', { name: 'Search' });
    await waitFor(() => expect(pending).toHaveLength(1));
    for (const text of ['a', 'ab']) fireEvent.change(field, { target: { value: text } });
    await waitFor(() => expect(pending).toHaveLength(3));
    expect(pending.map((call) => call.signal?.aborted)).toEqual([true, true, false]);

    await act(async () => router.navigate('/'));
    expect(pending[2].signal?.aborted).toBe(true);
    await act(async () => {});
    expect(useAppStore.getState().toasts).toEqual([]);
  });

  it("holds a typed key's large answer back from its parse for a burst's next key, and nothing else", async () => {
    const { pending } = deferredSearches();
    await renderApp('/search');
    const field = await screen.findByRole('textbox', { name: 'Search' });
    await waitFor(() => expect(pending).toHaveLength(1));
    const typedAround = performance.now();
    fireEvent.change(field, { target: { value: 'o' } });
    await waitFor(() => expect(pending).toHaveLength(2));
    fireEvent.change(screen.getByRole('combobox', { name: 'Sort' }), { target: { value: 'newest' } });
    await waitFor(() => expect(pending).toHaveLength(3));

    const [opened, typed, sorted] = pending;
    expect([opened.beforeParse, sorted.beforeParse]).toEqual([undefined, undefined]);
    expect(typed.beforeParse?.(20_000)).toBeUndefined();
    const held = typed.beforeParse?.(5_000_000);
    expect(held).toBeInstanceOf(Promise);
    await held;
    // Timers may fire a millisecond early.
    expect(performance.now() - typedAround).toBeGreaterThanOrEqual(98);
    // Once the burst's gap has passed, a large answer is parsed at once.
    await new Promise((resolve) => setTimeout(resolve, 120));
    expect(typed.beforeParse?.(5_000_000)).toBeUndefined();
  });

  it('keeps q in the address, drops it for empty text, and keeps the other parameters', async () => {
    const { pending } = deferredSearches();
    const router = await renderApp('/search?section=dark&q=moss');
    const field = await screen.findByRole('textbox', { name: 'Search' });
    expect((field as HTMLInputElement).value).toBe('moss');
    await waitFor(() => expect(pending.length).toBeGreaterThan(0));
    expect(pending[0].query).toEqual({ search: 'moss', sort: 'trending', categories: ['dark'] });
    expect(screen.getByRole('button', { name: 'Dark', pressed: true })).toBeTruthy();

    fireEvent.change(field, { target: { value: 'ember' } });
    await waitFor(() => expect(router.state.location.search).toBe('?section=dark&q=ember'));
    fireEvent.change(field, { target: { value: '' } });
    await waitFor(() => expect(router.state.location.search).toBe('?section=dark'));
  });

  it('searches again with the new text when the header search is used while the page is open', async () => {
    const { pending } = deferredSearches();
    const router = await renderApp('/search?q=moss');
    const field = (await screen.findByRole('textbox', { name: 'Search' })) as HTMLInputElement;
    await waitFor(() => expect(pending).toHaveLength(1));

    const header = screen.getByRole('textbox', { name: 'Search packs' });
    fireEvent.change(header, { target: { value: 'neon' } });
    fireEvent.submit(screen.getByRole('search'));
    await waitFor(() => expect(field.value).toBe('neon'));
    await waitFor(() => expect(pending.at(-1)!.query.search).toBe('neon'));
    expect(router.state.location.search).toBe('?q=neon');
  });

  it('follows the address on Back and Forward: the text and the search', async () => {
    const { pending } = deferredSearches();
    const router = await renderApp('/search');
    const field = (await screen.findByRole('textbox', { name: 'Search' })) as HTMLInputElement;
    fireEvent.change(field, { target: { value: 'zzz' } });
    await waitFor(() => expect(router.state.location.search).toBe('?q=zzz'));
    const header = screen.getByRole('textbox', { name: 'Search packs' });
    fireEvent.change(header, { target: { value: 'neon' } });
    fireEvent.submit(screen.getByRole('search'));
    await waitFor(() => expect(field.value).toBe('neon'));

    await act(async () => router.navigate(-1));
    await waitFor(() => expect(field.value).toBe('zzz'));
    expect(router.state.location.search).toBe('?q=zzz');
    await waitFor(() => expect(pending.at(-1)!.query.search).toBe('zzz'));

    await act(async () => router.navigate(1));
    await waitFor(() => expect(field.value).toBe('neon'));
    await waitFor(() => expect(pending.at(-1)!.query.search).toBe('neon'));
  });

  it('clears the category and interactive filters but keeps the text and the sort', async () => {
    const { pending } = deferredSearches();
    await renderApp('/search?q=x&section=interactive');
    await screen.findByRole('button', { name: 'Dark' });
    fireEvent.change(screen.getByRole('combobox', { name: 'Sort' }), { target: { value: 'name' } });
    fireEvent.click(screen.getByRole('button', { name: 'Dark' }));
    fireEvent.click(screen.getByRole('button', { name: 'Retro' }));
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    await waitFor(() =>
      expect(pending.at(-1)!.query).toEqual({ search: 'x', sort: 'name', categories: [], interactiveOnly: false }),
    );
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
  });
});
