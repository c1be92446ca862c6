import { act, render, screen, waitFor } from '@testing-library/react';
import { useRef, useState } from 'react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { usePageFocus } from './usePageFocus';

/** A page with a list of snapshots, each taken out by its Delete button. */
function Page({ initial }: { initial: string[] }) {
  const main = useRef<HTMLElement>(null);
  usePageFocus(main);
  const [names, setNames] = useState(initial);
  return (
    <main ref={main}>
      <h1 tabIndex={-1}>Settings</h1>
      <div data-focus-list="snapshots">
        <h2 tabIndex={-1}>Saved snapshots</h2>
        {names.map((name) => (
          <div key={name} data-focus-item={name}>
            <button type="button">Rename {name}</button>
            <button type="button" onClick={() => setNames((all) => all.filter((other) => other !== name))}>
              Delete {name}
            </button>
          </div>
        ))}
      </div>
    </main>
  );
}

const renderPage = (initial: string[]) =>
  render(
    <MemoryRouter>
      <Page initial={initial} />
    </MemoryRouter>,
  );

/** Enter on the button, as the keyboard presses it: focused, a key down, then its click. */
function pressEnter(name: string) {
  const button = screen.getByRole('button', { name });
  act(() => button.focus());
  act(() => {
    button.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    button.click();
  });
}

// This document, like some browser engines, reports no loss of focus when the
// focused button is taken out: focus just falls back to the body.
describe('focus when an item leaves a list', () => {
  it('goes to the same control of the item that takes its place, then of the one before, then to the list\'s heading', async () => {
    renderPage(['Monday', 'Tuesday', 'Wednesday']);

    pressEnter('Delete Monday');
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Delete Tuesday' })));

    pressEnter('Delete Wednesday');
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Delete Tuesday' })));

    pressEnter('Delete Tuesday');
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Saved snapshots' })));
  });
});
