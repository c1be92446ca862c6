import { act, fireEvent, render } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it } from 'vitest';
import { returnOffset, useReturnToCard, type ReturnToCard } from './returnToCard';

/** A list page that hands its hook out, and another page to open. */
function renderPages() {
  const seen: ReturnToCard[] = [];
  function ListPage() {
    seen.push(useReturnToCard());
    return <p>list</p>;
  }
  const router = createMemoryRouter(
    [
      { path: '/list', element: <ListPage /> },
      { path: '/pack', element: <p>pack</p> },
    ],
    { initialEntries: ['/list'] },
  );
  render(<RouterProvider router={router} />);
  return { router, latest: () => seen.at(-1)! };
}

describe('useReturnToCard', () => {
  it('gives the card opened from a history entry back once, on Back and on Forward to that entry', async () => {
    const { router, latest } = renderPages();
    expect(latest().takeReturn()).toBeUndefined();
    latest().onOpen({ packId: 'alpha', offset: 120 });
    await act(() => router.navigate('/pack'));
    await act(() => router.navigate(-1));
    expect(latest().takeReturn()).toEqual({ packId: 'alpha', offset: 120 });
    expect(latest().takeReturn()).toBeUndefined();

    // A new visit is a new entry, which starts at the top.
    await act(() => router.navigate('/pack'));
    await act(() => router.navigate('/list'));
    expect(latest().takeReturn()).toBeUndefined();

    await act(() => router.navigate(-2));
    await act(() => router.navigate(1));
    await act(() => router.navigate(-1));
    expect(latest().takeReturn()).toEqual({ packId: 'alpha', offset: 120 });
  });

  it('gives nothing back once the reader has pressed a key or the pointer', async () => {
    const { router, latest } = renderPages();
    latest().onOpen({ packId: 'alpha', offset: 0 });
    await act(() => router.navigate('/pack'));
    await act(() => router.navigate(-1));
    fireEvent.keyDown(document.body, { key: 'Tab' });
    expect(latest().takeReturn()).toBeUndefined();
  });
});

describe('returnOffset', () => {
  it.each([
    { name: 'where it stood', offset: 200, card: 300, area: 800, expected: 200 },
    { name: 'its top cut off: down to the top', offset: -40, card: 300, area: 800, expected: 0 },
    { name: 'its bottom cut off: up to the bottom', offset: 650, card: 300, area: 800, expected: 500 },
    { name: 'taller than the area: its top at the top', offset: 100, card: 900, area: 800, expected: 0 },
  ])('puts the card $name', ({ offset, card, area, expected }) => {
    expect(returnOffset({ packId: 'p', offset }, card, area)).toBe(expected);
  });
});
