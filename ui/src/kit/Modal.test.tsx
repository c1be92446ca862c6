import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useRef, useState, type ReactElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modal } from './Modal';

describe('Modal', () => {
  it('closes on Escape and the close button unless persistent', () => {
    const onClose = vi.fn();
    render(
      <Modal open onClose={onClose} title="Apply pack">
        Body
      </Modal>,
    );
    expect(screen.getByRole('dialog', { name: 'Apply pack' })).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('has no header and ignores Escape when persistent without a title', () => {
    const onClose = vi.fn();
    render(
      <Modal open persistent onClose={onClose}>
        Applying…
      </Modal>,
    );
    expect(screen.queryByRole('heading')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('stops listening for Escape once closed', async () => {
    const onClose = vi.fn();
    const { rerender } = render(<Modal open onClose={onClose} title="T" />);
    await act(async () => rerender(<Modal open={false} onClose={onClose} title="T" />));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('takes no press or focus while it fades out, and keeps the pointer off the page behind', async () => {
    const onClose = vi.fn();
    const modal = (open: boolean) => (
      <Modal open={open} onClose={onClose} title="T" footer={<button type="button">Done</button>} />
    );
    const { rerender } = render(modal(true));
    expect(screen.getByRole('dialog').closest('[inert]')).toBeNull();
    rerender(modal(false));
    const leaving = screen.getByRole('dialog', { hidden: true });
    expect(leaving.closest('[inert]')).not.toBeNull();
    const backdrop = leaving.previousElementSibling as HTMLElement;
    expect(backdrop.closest('[inert]')).toBeNull();
    fireEvent.click(backdrop);
    expect(onClose).not.toHaveBeenCalled();
    await waitFor(() => expect(screen.queryByRole('dialog', { hidden: true })).toBeNull());
  });
});

describe('Modal and the keyboard', () => {
  function Opener({ field = false, initialFocus }: { field?: boolean; initialFocus?: 'firstField' | 'dialog' }) {
    const [open, setOpen] = useState(false);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Open
        </button>
        <Modal
          open={open}
          onClose={() => setOpen(false)}
          title="Rename"
          footer={<button type="button">Save</button>}
          initialFocus={initialFocus}
        >
          {field && <input aria-label="Label" />}
        </Modal>
      </>
    );
  }

  function renderInRoot(ui: ReactElement) {
    const root = document.createElement('div');
    root.id = 'root';
    document.body.append(root);
    const view = render(ui, { container: root });
    return { ...view, root };
  }

  afterEach(() => document.getElementById('root')?.remove());

  it('moves focus to the first field, or to the dialog itself when it has none', () => {
    const { unmount } = renderInRoot(<Opener field />);
    fireEvent.click(screen.getByRole('button', { name: 'Open' }));
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Label' }));
    unmount();
    document.getElementById('root')?.remove();

    renderInRoot(<Opener />);
    fireEvent.click(screen.getByRole('button', { name: 'Open' }));
    expect(document.activeElement).toBe(screen.getByRole('dialog', { name: 'Rename' }));
  });

  it('opens on itself, passing its fields by, when asked to', () => {
    renderInRoot(<Opener field initialFocus="dialog" />);
    fireEvent.click(screen.getByRole('button', { name: 'Open' }));
    expect(document.activeElement).toBe(screen.getByRole('dialog', { name: 'Rename' }));
  });

  it('keeps Tab and Shift+Tab inside the dialog', () => {
    renderInRoot(<Opener field />);
    fireEvent.click(screen.getByRole('button', { name: 'Open' }));
    const field = screen.getByRole('textbox', { name: 'Label' });
    const save = screen.getByRole('button', { name: 'Save' });
    const close = screen.getByRole('button', { name: 'Close' });

    save.focus();
    fireEvent.keyDown(save, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(save);
    // Focus that fell out of the dialog comes back on the next Tab.
    field.blur();
    fireEvent.keyDown(document.body, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
  });

  it('makes the app inert while open and gives focus back to the opener on close', async () => {
    const { root } = renderInRoot(<Opener />);
    const opener = screen.getByRole('button', { name: 'Open' });
    opener.focus();
    fireEvent.click(opener);
    expect(root.hasAttribute('inert')).toBe(true);
    expect(screen.getByRole('dialog').closest('#root')).toBeNull();

    fireEvent.keyDown(window, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(root.hasAttribute('inert')).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  // What the dialog did replaced its opener (an install turns "Preview & apply"
  // into "Reapply"), or the opener was inside a dialog that has gone.
  function ReplacedOpener({ withReplacement }: { withReplacement: boolean }) {
    const [open, setOpen] = useState(false);
    const [done, setDone] = useState(false);
    const replacement = useRef<HTMLButtonElement>(null);
    return (
      <main>
        <h1 tabIndex={-1}>Orbital Night</h1>
        {done ? (
          <button key="reapply" type="button" ref={replacement}>
            Reapply
          </button>
        ) : (
          <button key="apply" type="button" onClick={() => setOpen(true)}>
            Apply
          </button>
        )}
        <Modal
          open={open}
          onClose={() => setOpen(false)}
          title="Apply"
          returnFocus={withReplacement ? replacement : undefined}
          footer={
            <button type="button" onClick={() => setDone(true)}>
              Simulate
            </button>
          }
        />
      </main>
    );
  }

  it.each([
    ['its replacement', true, 'Reapply'],
    ["the page's heading, without one", false, 'Orbital Night'],
  ])('gives focus to %s when the opener is gone', async (_, withReplacement, focused) => {
    renderInRoot(<ReplacedOpener withReplacement={withReplacement} />);
    const opener = screen.getByRole('button', { name: 'Apply' });
    opener.focus();
    fireEvent.click(opener);
    fireEvent.click(screen.getByRole('button', { name: 'Simulate' }));
    expect(opener.isConnected).toBe(false);

    fireEvent.keyDown(window, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(document.activeElement?.textContent).toBe(focused);
  });

  it('names a dialog without a title by its label', () => {
    render(<Modal open onClose={() => undefined} label="Applied successfully" />);
    expect(screen.getByRole('dialog', { name: 'Applied successfully' })).toBeTruthy();
  });
});
