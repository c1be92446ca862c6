import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '../frame/store';
import { ToastStack } from './ToastStack';

/** A page with a button to start from, under the stack. */
function Page({ withClear = true }: { withClear?: boolean }) {
  return (
    <main>
      <h1 tabIndex={-1}>Settings</h1>
      {withClear && <button type="button">Clear</button>}
      <ToastStack />
    </main>
  );
}

const dismissOf = (title: string) =>
  within(screen.getByText(title).closest('[data-toast-id]') as HTMLElement).getByRole('button', { name: 'Dismiss' });

/** Focus moved to `element` from wherever it is, as Tab would. */
const tabTo = (element: HTMLElement) => act(() => element.focus());

beforeEach(() => {
  useAppStore.setState({ toasts: [] });
});

afterEach(() => {
  vi.useRealTimers();
  useAppStore.setState({ toasts: [] });
});

describe('focus when a toast goes', () => {
  it('moves to the next toast\'s Dismiss, then back to the control it came from', () => {
    render(<Page />);
    act(() => {
      useAppStore.getState().toast({ tone: 'danger', title: 'Import failed' });
      useAppStore.getState().toast({ tone: 'danger', title: 'Export failed' });
    });
    const clear = screen.getByRole('button', { name: 'Clear' });
    tabTo(clear);
    tabTo(dismissOf('Import failed'));

    fireEvent.click(dismissOf('Import failed'));
    expect(document.activeElement).toBe(dismissOf('Export failed'));

    fireEvent.click(dismissOf('Export failed'));
    expect(document.activeElement).toBe(clear);
  });

  it('moves to the toast before it when the last one goes', () => {
    render(<Page />);
    act(() => {
      useAppStore.getState().toast({ tone: 'danger', title: 'Import failed' });
      useAppStore.getState().toast({ tone: 'danger', title: 'Export failed' });
    });
    tabTo(dismissOf('Export failed'));
    fireEvent.click(dismissOf('Export failed'));
    expect(document.activeElement).toBe(dismissOf('Import failed'));
  });

  it('goes back when a toast leaves by its timer while it has focus', () => {
    vi.useFakeTimers();
    render(<Page />);
    act(() => {
      useAppStore.getState().toast({ tone: 'success', title: 'Cache cleared' });
    });
    const clear = screen.getByRole('button', { name: 'Clear' });
    tabTo(clear);
    tabTo(dismissOf('Cache cleared'));
    act(() => vi.advanceTimersByTime(5000));
    expect(useAppStore.getState().toasts).toEqual([]);
    expect(document.activeElement).toBe(clear);
  });

  it('goes to the page\'s heading when the control it came from has gone and nothing else is drawn', () => {
    const { rerender } = render(<Page />);
    act(() => {
      useAppStore.getState().toast({ tone: 'danger', title: 'Import failed' });
    });
    tabTo(screen.getByRole('button', { name: 'Clear' }));
    tabTo(dismissOf('Import failed'));
    rerender(<Page withClear={false} />);
    fireEvent.click(dismissOf('Import failed'));
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Settings' }));
  });

  it('leaves focus alone when a toast goes that does not hold it', () => {
    render(<Page />);
    act(() => {
      useAppStore.getState().toast({ tone: 'danger', title: 'Import failed' });
    });
    const clear = screen.getByRole('button', { name: 'Clear' });
    tabTo(clear);
    act(() => useAppStore.getState().dismissToast(useAppStore.getState().toasts[0].id));
    expect(document.activeElement).toBe(clear);
  });
});
