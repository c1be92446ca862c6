import { act, renderHook } from '@testing-library/react';
import type { Location } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onDemand, type Piece } from './onDemand';
import { useReadyLocation } from './readyLocation';

const at = (pathname: string): Location => ({ pathname, search: '', hash: '', state: null, key: pathname });

/** A piece whose code arrives, or fails, when the test says so. */
function pieceOnCue() {
  let settle: { arrive(): void; fail(): void } | undefined;
  let fetches = 0;
  const piece = onDemand<object>(() => {
    fetches += 1;
    return new Promise((resolve, reject) => {
      settle = { arrive: () => resolve(() => null), fail: () => reject(new Error('gone')) };
    });
  });
  return {
    piece,
    fetches: () => fetches,
    arrive: () => act(async () => settle?.arrive()),
    fail: () => act(async () => settle?.fail()),
  };
}

describe('the location drawn while the next page\'s code is on the way', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function drawn(pieces: Record<string, Piece<object>>) {
    const piecesOf = (location: Location) => (pieces[location.pathname] ? [pieces[location.pathname]!] : []);
    return renderHook(({ location }) => useReadyLocation(location, piecesOf, 120), {
      initialProps: { location: at('/') },
    });
  }

  it('keeps the page shown until the code arrives, then moves at once; code at hand moves at once', async () => {
    const settings = pieceOnCue();
    const { result, rerender } = drawn({ '/settings': settings.piece });
    rerender({ location: at('/settings') });
    expect(settings.fetches()).toBe(1);
    expect(result.current.pathname).toBe('/');
    await settings.arrive();
    expect(result.current.pathname).toBe('/settings');
    rerender({ location: at('/search') });
    expect(result.current.pathname).toBe('/search');
    rerender({ location: at('/settings') });
    expect(result.current.pathname).toBe('/settings');
    expect(settings.fetches()).toBe(1);
  });

  it('moves on to show the loading state when the code takes longer than the wait', async () => {
    const settings = pieceOnCue();
    const { result, rerender } = drawn({ '/settings': settings.piece });
    rerender({ location: at('/settings') });
    await act(async () => vi.advanceTimersByTime(119));
    expect(result.current.pathname).toBe('/');
    await act(async () => vi.advanceTimersByTime(1));
    expect(result.current.pathname).toBe('/settings');
  });

  it('moves on at once when the code cannot be fetched, so the page shows why', async () => {
    const settings = pieceOnCue();
    const { result, rerender } = drawn({ '/settings': settings.piece });
    rerender({ location: at('/settings') });
    await settings.fail();
    expect(result.current.pathname).toBe('/settings');
  });

  it('follows the newest step: code arriving for a page left meanwhile does not show it', async () => {
    const settings = pieceOnCue();
    const library = pieceOnCue();
    const { result, rerender } = drawn({ '/settings': settings.piece, '/library': library.piece });
    rerender({ location: at('/settings') });
    rerender({ location: at('/library') });
    await settings.arrive();
    expect(result.current.pathname).toBe('/');
    await library.arrive();
    expect(result.current.pathname).toBe('/library');
  });
});
