import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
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
});
